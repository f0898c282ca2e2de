#pragma once
// The product-data classes of KvCADLib03: Product (the structure browser and the archive
// cards) and JY (where a part is borrowed). Each command binds the host, shows its dialog and
// ends quietly on a run-time error.
#include "platform/com/Dispatch.h"

namespace KvCADLib03 {

class Product : public kv::com::DispatchOf<Product> {
 public:
  static constexpr const char* kClassName = "Product";
  static void DefineMembers(kv::com::ClassBuilder<Product>& c);

  void ProductView();
  void AddArchives();
  void SeekArchives();
};

class JY : public kv::com::DispatchOf<JY> {
 public:
  static constexpr const char* kClassName = "JY";
  static void DefineMembers(kv::com::ClassBuilder<JY>& c);

  void SearchJY();
};

}  // namespace KvCADLib03
