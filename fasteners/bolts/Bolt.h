#pragma once
// KvCADLib04.Bolt: thirteen GB bolt and screw standards, each a command that asks for the size
// in its dialog and draws the part as a named block inserted at a picked point.
#include <string>

#include "platform/com/Dispatch.h"

namespace KvCADLib04 {

class Bolt : public kv::com::DispatchOf<Bolt> {
 public:
  static constexpr const char* kClassName = "Bolt";
  static void DefineMembers(kv::com::ClassBuilder<Bolt>& c);

  void GB5782();
  void GB5783();
  void GB70();
  void GB71();
  void GB75();
  void GB78();
  void GB79();
  void GB80();
  void GB819();
  void GB14();
  void GB801();
  void GB818();
  void GB2673();

  // The drawing procedures (not part of the automation interface). They work on the library
  // module: AcadDoc, KvObj and the connection the dialog opened.
  void DrawGB5782(double d, double L, const std::string& ViewCode);
  void DrawGB5783(double d, double L, const std::string& ViewCode);
  void DrawGB70(double d, double L, const std::string& ViewCode);
  void DrawGB71(double d, double L);
  void DrawGB75(double d, double L);
  void DrawGB78(double d, double L, const std::string& ViewCode);
  void DrawGB79(double d, double L, const std::string& ViewCode);
  void DrawGB80(double d, double L, const std::string& ViewCode);
  void DrawGB819(double d, double L);
  void DrawGB14801(double d, double L, const std::string& ViewCode, const std::string& StdCode);
  void DrawGB818(double d, double L);
  void DrawGB2673(double d, double L);

 private:
  void DrawHexBolt(const char* word, double d, double L, const std::string& ViewCode);
  void DrawSocketSetScrew(const char* word, double d, double L, const std::string& ViewCode);
};

// GB5782's thread length: the table's b, except the four sizes whose b grows with L.
double GB5782ThreadLength(double d, double L, double b);

}  // namespace KvCADLib04
