#pragma once
// KvDLL.KvCAD: prompts at the command line with one outcome code, the installation
// settings, the database connection, the standard layers and text styles, the geometry
// helpers and head views, and Transfer. One object per command; its input state lives as long
// as the object.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/cad/Document.h"
#include "platform/com/Dispatch.h"
#include "services/InputClassify.h"

namespace kv::services {

// Identical refusals (a failed request with no key or button event) after which a request
// gives up with 64 instead of asking again for ever.
inline constexpr int kMaxRefusals = 5;

class KvCAD : public com::DispatchOf<KvCAD> {
 public:
  static constexpr const char* kClassName = "KvCAD";
  static void DefineMembers(com::ClassBuilder<KvCAD>& c);

  using Text = std::optional<std::string>;
  using Long = std::optional<int32_t>;
  using Opt = std::optional<vb::Variant>;

  // Write-only property.
  vb::Variant ApplicationGet() const;
  void ApplicationSet(const vb::ObjectPtr& app);

  void SPrompt(const std::string& message);
  void FPrompt(const std::string& message);

  vb::Variant GetAngle(int32_t& lError, bool bReturnRadian, bool bUseAngBase, Opt pt,
                       Text promptPt, Text prompt, Text keyWords, Long bits);
  vb::Variant GetCorner(int32_t& lError, std::optional<vb::Variant>& pt, Text promptPt,
                        Text prompt, Text keyWords, Long bits);
  vb::Variant GetDistancePlanar(int32_t& lError, Opt pt, Text promptPt, Text prompt,
                                Text keyWords, Long bits);
  vb::Variant GetEntity(int32_t& lError, Opt pt, Text prompt);
  vb::Variant GetNumber(int32_t& lError, bool bIntegerOnly, Text prompt, Text keyWords,
                        Long bits);
  vb::Variant GetPoint(int32_t& lError, Opt pt, Text prompt, Text keyWords, Long bits);
  vb::Variant GetString(int32_t& lError, std::optional<bool> bHasSpaces, Text prompt,
                        Text keyWords, Long bits);
  vb::Variant GetSubEntity(int32_t& lError, Opt pt, Opt transMatrix, Opt contextData,
                           Text prompt);

  std::string GetSQLServerIP();
  std::string GetUserKind();
  std::string FQSym();
  std::string GetCompanyName();
  vb::ObjectPtr SetCn(const std::string& userName, const std::string& pwd);

  void CreateLayer(const std::string& layerName, const vb::Variant& acadDoc);
  void CreateTxtStyle(const std::string& tsName, const vb::Variant& acadDoc);
  std::string Transfer(const std::string& strSpec, int16_t kind);

  double ArcCos(double x);
  double ArcSin(double x);
  double DtoR(double x);
  double RtoD(double x);
  vb::Variant GetArcAng(double x1, double y1, double x, double y);
  vb::Variant GetX(double x1, double y1, double x2, double y2, double x3, double y3);
  vb::Variant GetY(double x1, double y1, double x2, double y2, double x3, double y3);

  void DrawCenLineC(const vb::Variant& insertPnt, double e, const vb::Variant& blkObj,
                    const vb::Variant& acadDoc);
  void DrawHeadZ(const vb::Variant& orgPnt, double s1, double s2, double e, double t,
                 int16_t orient, const vb::Variant& blkObj, const std::string& lName,
                 const vb::Variant& acadDoc);
  void DrawHeadC(const vb::Variant& insertPnt, double s, const vb::Variant& blkObj,
                 const vb::Variant& acadDoc);

  // The state the classification works on, for inspection.
  const vb::Variant& LastValue() const { return lastValue_; }
  const KeyStates& Keys() const { return keys_; }

 private:
  // One host input call: returns its value or raises as the host does.
  using HostCall = std::function<vb::Variant(cad::Utility&)>;
  struct Request {
    HostCall call;
    std::string prompt;
    std::string keyWords;
    int32_t bits = 0;          // what the classification is given
    int32_t initBits = 0;      // what InitializeUserInput is given
    bool reset = true;         // GetCorner's corner request keeps ERRNO as it is
    bool initialize = true;    // GetEntity and GetSubEntity set no bits or keywords
    bool flushTwice = false;   // GetAngle and GetDistancePlanar
    bool keywordString = false;  // GetString with keywords: GetKeyword
  };
  // Runs requests until one ends; returns the result, empty for every ending but 1 and 16.
  vb::Variant Ask(int32_t& lError, const Request& r, const vb::Variant& empty);
  // One request: true when the host call gave a value (in lastValue_).
  bool TryOnce(const Request& r, Failure& failure, cad::InputEnd& end);
  int32_t ClassifyInputResult(Failure failure, cad::InputEnd end, bool keywordMode,
                              int32_t bits, const std::string& prompt);
  void ResetInputState();
  void FlushKeyStates();
  void PrepareUserInput(int32_t bits, const std::string& keyWords);
  cad::Document& Doc() const;

  vb::ObjectPtr app_;
  vb::Variant lastValue_;
  int16_t savedErrno_ = 0;
  bool keywordMode_ = false;
  KeyStates keys_;
};

}  // namespace kv::services
