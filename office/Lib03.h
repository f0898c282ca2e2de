#pragma once
// The library module of KvCADLib03: the core every command library keeps. It lives as long as
// the library stays loaded.
#include "common/LibModule.h"

namespace KvCADLib03 {

struct Lib03Module : kv::libcore::LibModule {
  using LibModule::LibModule;
};

Lib03Module& Lib03();

}  // namespace KvCADLib03
