#pragma once
// The business cards of table 名片信息. Private cards ("私用") live in the local database in
// either deployment, the file KvCAD/DB/KvCAD.db below the folder the setting "AutoCAD路径"
// names, opened by its path; public cards ("公用") in the database SetCn opens.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "office/desk/DeskModule.h"
#include "platform/db/Connection.h"

namespace KvCADLib03::desktools {

inline constexpr const char* kCardTable = "名片信息";
inline constexpr const char* kPrivateCard = "私用";
inline constexpr const char* kPublicCard = "公用";

// The local database file of the private cards.
std::filesystem::path PrivateCardFile();
// The book of private cards, or the one SetCn gives (the public book, or in the local
// deployment the same local file).
std::shared_ptr<kv::db::Connection> OpenCardBook(Lib03Module& lib, bool privateBook);

// A card's texts, one per column of the table but ID (录入人, 录入日期, 姓名, 性别, 职务, 职称,
// 单位名称, 单位地址, 单位电话, 单位邮编, 宅电, 手机, 传真, Mail, 类型, 备注), named as the boxes are.
struct Card {
  std::string lrName, date, name, sex, title, zc, dwName, dwAddress, dwTel, post, tel, mobile, fax, mail, kind, memo;
};

// An empty optional text is stored as one blank; 姓名, 性别 and 类型 as they stand.
std::string Stored(const std::string& text);

// Inserts the card (the database gives its ID).
void InsertCard(kv::db::Connection& cn, const Card& card);
// Writes every column but 录入人 and 录入日期 into the card of that ID.
void UpdateCard(kv::db::Connection& cn, long long id, const Card& card);
void DeleteCard(kv::db::Connection& cn, long long id);

}  // namespace KvCADLib03::desktools
