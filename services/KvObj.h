#pragma once
// Typed calls on the shared-services objects for the command libraries, which create them by
// ProgID and call them late-bound without linking KvDLL. Each proxy holds the object and
// calls its members by name through kv::com::Invoke; by-reference arguments come back.
//   auto kv = KvCADObj::Create();            // CreateObject("KvDLL.KvCAD")
//   kv.SetApplication(app);
//   int32_t err = 64;
//   Variant p = kv.GetPoint(err, Variant(), "指定插入点:");
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/cad/CadTypes.h"
#include "platform/com/Registry.h"
#include "platform/db/Connection.h"
#include "platform/registry/Credentials.h"
#include "platform/vb/Error.h"
#include "services/ConnectionObject.h"

namespace kv::services {

using ConnectionPtr = std::shared_ptr<db::Connection>;

// The `DatabaseLogin` every command passes to SetCn, from the credentials file (keys
// "DatabaseUser" and "DatabasePassword"; a missing key is an empty text, so the server's own
// mechanisms, ~/.pgpass, may supply it). No file at all is an empty login too: the local
// deployment needs none. A file that others may read still raises 70, and so does one that
// cannot be looked at: only a file that is plainly not there counts as missing.
// `installRoot` is where to look when KVCAD_CREDENTIALS is not set (default KVCAD_ROOT).
struct DatabaseLogin {
  std::string user;
  std::string password;
};
inline DatabaseLogin ReadDatabaseLogin(const std::filesystem::path& installRoot = {}) {
  const registry::Credentials credentials(registry::Credentials::DefaultPath(installRoot));
  std::error_code ec;
  if (std::filesystem::symlink_status(credentials.File(), ec).type() ==
      std::filesystem::file_type::not_found)
    return {};
  return {credentials.Find("DatabaseUser").value_or(""),
          credentials.Find("DatabasePassword").value_or("")};
}

// The connection inside what SetCn returned.
inline ConnectionPtr ConnectionOf(const vb::Variant& v) {
  auto* holder = v.IsObject() ? dynamic_cast<ConnectionObject*>(v.Get<vb::ObjectPtr>().get())
                              : nullptr;
  if (!holder) throw vb::Error(vb::kErrTypeMismatch, "SetCn 没有返回数据库连接");
  return holder->Native();
}

// A proxy made without an object is Nothing: every call raises 91, as on a Nothing variable.
class KvObjBase {
 public:
  KvObjBase() = default;
  explicit KvObjBase(vb::ObjectPtr obj) : obj_(std::move(obj)) {}
  const vb::ObjectPtr& Object() const { return obj_; }
  bool IsNothing() const { return !obj_; }

 protected:
  template <class... A>
  vb::Variant Call(const char* name, A&&... args) const {
    com::Args list{vb::Variant(std::forward<A>(args))...};
    return com::Invoke(obj_, name, list);
  }
  vb::Variant CallArgs(const char* name, com::Args& args) const {
    return com::Invoke(obj_, name, args);
  }

 private:
  vb::ObjectPtr obj_;
};

// KvDLL.KvCAD and KvDLL.ZnCAD share these members (points: arrays for KvCAD, the host's point
// objects for ZnCAD).
class KvSharedObj : public KvObjBase {
 public:
  using KvObjBase::KvObjBase;
  std::string GetSQLServerIP() const { return Call("GetSQLServerIP").AsString(); }
  std::string GetUserKind() const { return Call("GetUserKind").AsString(); }
  std::string FQSym() const { return Call("FQSym").AsString(); }
  std::string GetCompanyName() const { return Call("GetCompanyName").AsString(); }
  ConnectionPtr SetCn(const std::string& userName, const std::string& pwd) const {
    return ConnectionOf(Call("SetCn", userName, pwd));
  }
  ConnectionPtr SetCn(const DatabaseLogin& login) const { return SetCn(login.user, login.password); }
  void CreateLayer(const std::string& layerName, const vb::ObjectPtr& doc) const {
    Call("CreateLayer", layerName, doc);
  }
  void CreateTxtStyle(const std::string& tsName, const vb::ObjectPtr& doc) const {
    Call("CreateTxtStyle", tsName, doc);
  }
  std::string Transfer(const std::string& strSpec, int16_t kind) const {
    return Call("Transfer", strSpec, kind).AsString();
  }
  double ArcCos(double x) const { return Call("ArcCos", x).AsDouble(); }
  double ArcSin(double x) const { return Call("ArcSin", x).AsDouble(); }
  double DtoR(double x) const { return Call("DtoR", x).AsDouble(); }
  double RtoD(double x) const { return Call("RtoD", x).AsDouble(); }
  double GetArcAng(double x1, double y1, double x, double y) const {
    return Call("GetArcAng", x1, y1, x, y).AsDouble();
  }
  double GetX(double x1, double y1, double x2, double y2, double x3, double y3) const {
    return Call("GetX", x1, y1, x2, y2, x3, y3).AsDouble();
  }
  double GetY(double x1, double y1, double x2, double y2, double x3, double y3) const {
    return Call("GetY", x1, y1, x2, y2, x3, y3).AsDouble();
  }
  void DrawCenLineC(const vb::Variant& insertPnt, double e, const vb::ObjectPtr& blkObj,
                    const vb::ObjectPtr& doc) const {
    Call("DrawCenLineC", insertPnt, e, blkObj, doc);
  }
  void DrawHeadZ(const vb::Variant& orgPnt, double s1, double s2, double e, double t,
                 int16_t orient, const vb::ObjectPtr& blkObj, const std::string& lName,
                 const vb::ObjectPtr& doc) const {
    Call("DrawHeadZ", orgPnt, s1, s2, e, t, orient, blkObj, lName, doc);
  }
  // `s` across flats, fractional sizes included.
  void DrawHeadC(const vb::Variant& insertPnt, double s, const vb::ObjectPtr& blkObj,
                 const vb::ObjectPtr& doc) const {
    Call("DrawHeadC", insertPnt, s, blkObj, doc);
  }
};

class KvCADObj : public KvSharedObj {
 public:
  using KvSharedObj::KvSharedObj;
  static KvCADObj Create() { return KvCADObj(com::CreateObject("KvDLL.KvCAD")); }

  void SetApplication(const vb::ObjectPtr& app) const {
    com::PutProperty(Object(), "Application", vb::Variant(app));
  }
  void SPrompt(const std::string& message) const { Call("SPrompt", message); }
  void FPrompt(const std::string& message) const { Call("FPrompt", message); }

  // The head views from the drawing model's points (KvCAD takes points as coordinate arrays).
  using KvSharedObj::DrawCenLineC;
  using KvSharedObj::DrawHeadC;
  using KvSharedObj::DrawHeadZ;
  void DrawCenLineC(const cad::Point3& insertPnt, double e, const vb::ObjectPtr& blkObj,
                    const vb::ObjectPtr& doc) const {
    DrawCenLineC(cad::VariantFromPoint(insertPnt), e, blkObj, doc);
  }
  void DrawHeadZ(const cad::Point3& orgPnt, double s1, double s2, double e, double t,
                 int16_t orient, const vb::ObjectPtr& blkObj, const std::string& lName,
                 const vb::ObjectPtr& doc) const {
    DrawHeadZ(cad::VariantFromPoint(orgPnt), s1, s2, e, t, orient, blkObj, lName, doc);
  }
  void DrawHeadC(const cad::Point3& insertPnt, double s, const vb::ObjectPtr& blkObj,
                 const vb::ObjectPtr& doc) const {
    DrawHeadC(cad::VariantFromPoint(insertPnt), s, blkObj, doc);
  }

  // `pt` Empty means no base point; `keyWords` "" none.
  vb::Variant GetPoint(int32_t& lError, const vb::Variant& pt = {}, const std::string& prompt = {},
                       const std::string& keyWords = {}, int32_t bits = 0) const {
    return Input("GetPoint", lError, {pt, prompt, keyWords, bits});
  }
  // `pt` Empty: the base point is asked first with `promptPt` and handed back in `pt`.
  vb::Variant GetCorner(int32_t& lError, vb::Variant& pt, const std::string& promptPt = {},
                        const std::string& prompt = {}, const std::string& keyWords = {},
                        int32_t bits = 0) const {
    com::Args args{vb::Variant(lError), pt, vb::Variant(promptPt), vb::Variant(prompt),
                   vb::Variant(keyWords), vb::Variant(bits)};
    vb::Variant r = CallArgs("GetCorner", args);
    lError = args[0].AsLong();
    pt = args[1];
    return r;
  }
  vb::Variant GetAngle(int32_t& lError, bool bReturnRadian, bool bUseAngBase,
                       const vb::Variant& pt = {}, const std::string& prompt = {},
                       const std::string& keyWords = {}, int32_t bits = 0) const {
    return Input("GetAngle", lError,
                 {vb::Variant(bReturnRadian), vb::Variant(bUseAngBase), pt, vb::Variant(""),
                  vb::Variant(prompt), vb::Variant(keyWords), vb::Variant(bits)});
  }
  vb::Variant GetDistancePlanar(int32_t& lError, const vb::Variant& pt = {},
                                const std::string& prompt = {}, const std::string& keyWords = {},
                                int32_t bits = 0) const {
    return Input("GetDistancePlanar", lError,
                 {pt, vb::Variant(""), vb::Variant(prompt), vb::Variant(keyWords), vb::Variant(bits)});
  }
  vb::Variant GetNumber(int32_t& lError, bool bIntegerOnly, const std::string& prompt = {},
                        const std::string& keyWords = {}, int32_t bits = 0) const {
    return Input("GetNumber", lError, {bIntegerOnly, prompt, keyWords, bits});
  }
  vb::Variant GetString(int32_t& lError, bool bHasSpaces, const std::string& prompt = {},
                        const std::string& keyWords = {}, int32_t bits = 0) const {
    return Input("GetString", lError, {bHasSpaces, prompt, keyWords, bits});
  }
  vb::ObjectPtr GetEntity(int32_t& lError, const std::string& prompt = {}) const {
    vb::Variant r = Input("GetEntity", lError, {vb::Variant(), prompt});
    return r.IsObject() ? r.Get<vb::ObjectPtr>() : nullptr;
  }
  vb::ObjectPtr GetSubEntity(int32_t& lError, const std::string& prompt = {}) const {
    vb::Variant r =
        Input("GetSubEntity", lError, {vb::Variant(), vb::Variant(), vb::Variant(), prompt});
    return r.IsObject() ? r.Get<vb::ObjectPtr>() : nullptr;
  }

 private:
  vb::Variant Input(const char* name, int32_t& lError, com::Args rest) const {
    com::Args args{vb::Variant(lError)};
    for (auto& a : rest) args.push_back(std::move(a));
    vb::Variant r = CallArgs(name, args);
    lError = args[0].AsLong();
    return r;
  }
};

class ZnCADObj : public KvSharedObj {
 public:
  using KvSharedObj::KvSharedObj;
  static ZnCADObj Create() { return ZnCADObj(com::CreateObject("KvDLL.ZnCAD")); }
};

class KvPDMObj : public KvObjBase {
 public:
  using KvObjBase::KvObjBase;
  static KvPDMObj Create() { return KvPDMObj(com::CreateObject("KvDLL.KvPDM")); }
  std::string GetSQLServerIP() const { return Call("GetSQLServerIP").AsString(); }
  ConnectionPtr SetCn(const std::string& userName, const std::string& pwd) const {
    return ConnectionOf(Call("SetCn", userName, pwd));
  }
};

class KvPublicObj : public KvObjBase {
 public:
  using KvObjBase::KvObjBase;
  static KvPublicObj Create() { return KvPublicObj(com::CreateObject("KvDLL.KvPublic")); }
  std::string Kv(const std::string& action, const std::string& key, const std::string& src) const {
    return Call("Kv", action, key, src).AsString();
  }
  int16_t InStrNum(const std::string& sourceStr, const std::string& sonStr) const {
    return Call("InStrNum", sourceStr, sonStr).AsInteger();
  }
  int16_t InvInStr(const std::string& surstr, const std::string& findStr,
                   const std::string& orient) const {
    return Call("InvInStr", surstr, findStr, orient).AsInteger();
  }
};

class KvConstObj : public KvObjBase {
 public:
  using KvObjBase::KvObjBase;
  static KvConstObj Create() { return KvConstObj(com::CreateObject("KvDLL.KvConst")); }
  std::string GetKvCADVersion() const { return Call("GetKvCADVersion").AsString(); }
  std::string GetZnCADVersion() const { return Call("GetZnCADVersion").AsString(); }
  std::string GetPDMVersion() const { return Call("GetPDMVersion").AsString(); }
};

class KvFTPObj : public KvObjBase {
 public:
  using KvObjBase::KvObjBase;
  static KvFTPObj Create() { return KvFTPObj(com::CreateObject("KvDLL.KvFTP")); }
  bool FtpFile(const std::string& ip, const std::string& user, const std::string& pwd,
               const std::string& source, const std::string& dest, int32_t ascii,
               const std::string& method) const {
    return Call("FtpFile", ip, user, pwd, source, dest, ascii, method).AsBool();
  }
  bool FtpDir(const std::string& ip, const std::string& user, const std::string& pwd,
              const std::string& dir, const std::string& method) const {
    return Call("FtpDir", ip, user, pwd, dir, method).AsBool();
  }
  bool MoveItem(const std::string& ip, const std::string& user, const std::string& pwd,
                const std::string& remote, const std::string& libName) const {
    return Call("MoveItem", ip, user, pwd, remote, libName).AsBool();
  }
  bool FTPFileIsExist(const std::string& agent, const std::string& host, const std::string& user,
                      const std::string& pwd, const std::string& path,
                      const std::string& name) const {
    return Call("FTPFileIsExist", agent, host, user, pwd, path, name).AsBool();
  }
};

}  // namespace kv::services
