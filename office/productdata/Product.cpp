#include "office/productdata/Product.h"

#include "office/productdata/FrmAddArchives.h"
#include "office/productdata/FrmProduct.h"
#include "office/productdata/FrmSearchJY.h"
#include "office/productdata/FrmSeekArchives.h"
#include "office/productdata/ProductData.h"

namespace KvCADLib03 {

namespace forms = kv::forms;
using productdata::Quietly;

namespace {

// Binds the host and shows the dialog modally; a dialog that an error left loaded goes, unless
// it was open as a window before (the picker after 返回前一界面), which cannot show modally too.
void RunDialog(forms::Form& dlg) {
  const bool open = dlg.IsShowing();
  Quietly([&] {
    try {
      auto& lib = Lib03();
      kv::libcore::AttachCad(lib);
      lib.DlgOK = false;
      dlg.Show(forms::Modal);
    } catch (...) {
      if (!open && dlg.IsLoaded()) {
        try {
          dlg.UnloadAtExit();
        } catch (...) {
          // the first error is the one that counts
        }
      }
      throw;
    }
  });
}

}  // namespace

void Product::DefineMembers(kv::com::ClassBuilder<Product>& c) {
  c.Method("ProductView", &Product::ProductView)
      .Method("AddArchives", &Product::AddArchives)
      .Method("SeekArchives", &Product::SeekArchives);
}

void Product::ProductView() { RunDialog(FrmProduct::Instance()); }
void Product::AddArchives() { RunDialog(FrmAddArchives::Instance()); }
void Product::SeekArchives() { RunDialog(FrmSeekArchives::Instance()); }

void JY::DefineMembers(kv::com::ClassBuilder<JY>& c) { c.Method("SearchJY", &JY::SearchJY); }

void JY::SearchJY() { RunDialog(FrmSearchJY::Instance()); }

}  // namespace KvCADLib03
