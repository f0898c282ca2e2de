#pragma once
// The vocabulary dialog lives beside the phone book's: both are one search each.
#include "office/desk/FrmTel.h"
