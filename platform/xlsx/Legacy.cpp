#include <freexl.h>

#include <cstdio>

#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/xlsx/Detail.h"

namespace kv::xlsx::detail {
namespace {

std::string Why(int rc) {
  switch (rc) {
    case FREEXL_INSUFFICIENT_MEMORY: return "out of memory";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "the file holds no workbook";
    case FREEXL_INVALID_CFBF_HEADER: case FREEXL_CFBF_INVALID_SIGNATURE: return "its container header is invalid";
    case FREEXL_CFBF_READ_ERROR: case FREEXL_CFBF_SEEK_ERROR: return "it ends early or cannot be read";
    case FREEXL_UNSUPPORTED_CHARSET: case FREEXL_INVALID_CHARACTER: return "its text is in a code page that cannot be read";
    case FREEXL_CRAFTED_FILE: return "it is severely damaged";
    default: return "its structure is invalid (.xls reader error " + std::to_string(rc) + ")";
  }
}

struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

std::optional<vb::Date> Parsed(const char* text) {
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  const bool ok = std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3 ||
                  std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3;
  if (!ok) return std::nullopt;
  try {
    return vb::MakeDate({y, mo, d, h, mi, s});
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

}  // namespace

void LoadLegacy(Book& book, const std::filesystem::path& path) {
  book.legacy = true;
  const std::string& label = book.label;
  Handle x;
  const int rc = freexl_open(path.c_str(), &x.h);
  if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
    Refuse(label, "is not a workbook: it is a compound document of another kind");
  if (rc != FREEXL_OK) Refuse(label, "is damaged: it cannot be read as a legacy .xls workbook (" + Why(rc) + ")");
  unsigned int info = 0;
  if (freexl_get_info(x.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    Refuse(label, "cannot be read: it is protected by a password");
  unsigned int count = 0;
  if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
    Refuse(label, "is damaged: its sheets cannot be listed");
  for (unsigned int i = 0; i < count && i < 65536; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(x.h, static_cast<unsigned short>(i), &name) != FREEXL_OK ||
        freexl_select_active_worksheet(x.h, static_cast<unsigned short>(i)) != FREEXL_OK)
      Refuse(label, "is damaged: sheet " + std::to_string(i + 1) + " cannot be read");
    auto sheet = std::make_shared<SheetData>();
    sheet->book = &book;
    sheet->name = name ? name : "";
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(x.h, &rows, &columns) != FREEXL_OK)
      Refuse(label, "is damaged: the size of the sheet \"" + sheet->name + "\" cannot be read");
    for (unsigned int r = 0; r < rows && r < static_cast<unsigned int>(kMaxRows); ++r) {
      for (unsigned short c = 0; c < columns && c < kMaxColumns; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(x.h, r, c, &v) != FREEXL_OK)
          Refuse(label, "is damaged: a cell of the sheet \"" + sheet->name + "\" cannot be read");
        SheetData::Content cell;
        switch (v.type) {
          case FREEXL_CELL_INT:
            cell.value = static_cast<double>(v.value.int_value);
            cell.text = vb::CStr(static_cast<int32_t>(v.value.int_value));
            break;
          case FREEXL_CELL_DOUBLE:
            cell.value = v.value.double_value;
            cell.text = vb::CStr(v.value.double_value);
            break;
          case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT:
            cell.text = v.value.text_value ? v.value.text_value : "";
            cell.value = cell.text;
            break;
          case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME: case FREEXL_CELL_TIME: {
            const char* t = v.value.text_value ? v.value.text_value : "";
            const auto date = Parsed(t);
            if (!date) {
              cell.text = t;
              cell.value = cell.text;
              break;
            }
            cell.value = *date;
            cell.text = DateTimeText(*date, v.type == FREEXL_CELL_TIME);
            break;
          }
          default: continue;
        }
        sheet->legacy.emplace(Key(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)), std::move(cell));
      }
    }
    book.sheets.push_back(std::move(sheet));
  }
}

}  // namespace kv::xlsx::detail
