/*
 * Reads a zip container into an in-memory list of named entries and writes such a list back as a
 * new container. Read holds each entry against the size limits before it allocates memory for the
 * data, and refuses bad input with an error that carries the caller's label. Find, Put and Remove
 * match names without regard to ASCII case, and Write stores the entries in list order. Who owns a
 * libzip source changes when an archive opens or closes, so the error paths differ from step to
 * step.
 */
#include <zip.h>

#include <cstring>
#include <unordered_set>

#include "platform/vb/Error.h"
#include "platform/xlsx/Detail.h"

namespace kv::xlsx::detail {
namespace {

// Folds ASCII letters only, by the same rule as SameName, so names that SameName calls equal give
// one key in Read's duplicate check.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Whole MiB, rounded down: 1572864 bytes give "1 MiB".
std::string Mib(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Everything a reader needs from libzip closes on every path.
struct Archive {
  zip_t* za = nullptr;
  ~Archive() {
    if (za) zip_discard(za);
  }
};

}  // namespace

// Does not return; callers rely on that and go on without an else.
void Refuse(const std::string& label, const std::string& what) { throw vb::Error(321, label + " " + what); }

void BadArgument(const std::string& why) { vb::Raise(vb::kErrInvalidCall, why); }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

Package Package::Read(const std::string& bytes, const std::string& label) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It reads straight from bytes, which outlives the
  // archive because a is destroyed when Read returns.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) Refuse(label, "cannot be read: out of memory");
  Archive a;
  // ZIP_CHECKCONS makes opening fail on an inconsistent container. On success the archive owns
  // src; on failure it is still ours and is freed below.
  a.za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!a.za) {
    zip_source_free(src);
    // Copied before zip_error_fini, which may free the text.
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    Refuse(label, "is damaged: its zip container cannot be read (" + why + ")");
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(a.za, 0);
  if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries)
    Refuse(label, "is over a reading limit: more than " + std::to_string(kMaxEntries) + " entries in its zip container");

  Package p;
  std::unordered_set<std::string> seen;
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The limits below depend on both sizes, so an entry that does not state them is refused.
    if (zip_stat_index(a.za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
      Refuse(label, "is damaged: entry " + std::to_string(i + 1) + " of its zip container cannot be read");
    const std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;  // folders hold nothing
    // "A.xml" and "a.xml" count as the same entry, since Find could reach only the first of them.
    if (!seen.insert(Lower(name)).second) Refuse(label, "is damaged: the entry \"" + name + "\" appears twice");
    if (st.size > kMaxEntryBytes)
      Refuse(label, "is over a reading limit: the entry \"" + name + "\" expands to more than " + Mib(kMaxEntryBytes));
    total += st.size;
    if (total > kMaxTotalBytes)
      Refuse(label, "is over a reading limit: its entries expand to more than " + Mib(kMaxTotalBytes));
    // The division is whole, and a compressed size of 0 counts as 1 so that it cannot divide by
    // zero. Entries up to kRatioFloor are exempt.
    if (st.size > kRatioFloor && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > kMaxRatio)
      Refuse(label, "is over a reading limit: the entry \"" + name + "\" expands more than " +
                        std::to_string(kMaxRatio) + " times");

    zip_file_t* f = zip_fopen_index(a.za, static_cast<zip_uint64_t>(i), 0);
    if (!f)
      Refuse(label, "is damaged: the entry \"" + name + "\" cannot be opened (" +
                        zip_error_strerror(zip_get_error(a.za)) + ")");
    std::string data(static_cast<size_t>(st.size), '\0');
    size_t got = 0;
    // zip_fread may give less than asked, hence the loop. After it, a negative n means a read
    // error, and got falls short when the entry ends early. An empty entry skips the loop and
    // still gets the extra read.
    zip_int64_t n = 0;
    while (got < data.size() && (n = zip_fread(f, data.data() + got, data.size() - got)) > 0) got += static_cast<size_t>(n);
    // Reading past the declared size reaches the end, where the checksum is compared.
    char extra;
    const zip_int64_t more = n < 0 ? -1 : zip_fread(f, &extra, 1);
    // Copied while f is open, because the error belongs to f.
    const std::string why = (n < 0 || more < 0) ? zip_error_strerror(zip_file_get_error(f)) : "";
    zip_fclose(f);
    if (n < 0 || more < 0) Refuse(label, "is damaged: the entry \"" + name + "\" cannot be read (" + why + ")");
    if (got != data.size() || more > 0)
      Refuse(label, "is damaged: the entry \"" + name + "\" is not the size its zip container says");
    p.entries_.emplace_back(name, std::move(data));
  }
  return p;
}

std::string Package::Write(const std::string& label) const {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!out) Refuse(label, "cannot be written: out of memory");
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  if (!za) {
    zip_source_free(out);
    Refuse(label, std::string("cannot be written: ") + zip_error_strerror(&error));
  }
  zip_error_fini(&error);
  // zip_close releases the archive's hold on the source, so this extra reference keeps out alive
  // for reading the result. It is also why fail releases twice, once through zip_discard and once
  // directly.
  zip_source_keep(out);
  auto fail = [&](const std::string& why) {
    zip_discard(za);
    zip_source_free(out);
    Refuse(label, "cannot be written: " + why);
  };
  for (const auto& [name, data] : entries_) {
    // The data is not copied: libzip reads it during zip_close, so entries_ must stay unchanged
    // until then.
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    if (!s) fail(zip_error_strerror(zip_get_error(za)));
    const zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      // zip_file_add takes over s only when it succeeds.
      zip_source_free(s);
      fail(zip_error_strerror(zip_get_error(za)));
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
    // A fixed time, so the same workbook gives the same bytes.
    zip_file_set_dostime(za, static_cast<zip_uint64_t>(idx), 0, (0 << 9) | (1 << 5) | 1, 0);
  }
  // Compression and writing happen here. A failed close leaves za open, so fail can still discard
  // it; after success za is gone and only out is left to free.
  if (zip_close(za) != 0) fail(zip_error_strerror(zip_get_error(za)));

  std::string bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(out, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(out) != 0) {
    zip_source_free(out);
    Refuse(label, "cannot be written: the zip container was not made");
  }
  bytes.resize(static_cast<size_t>(st.size));
  const zip_int64_t n = zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  zip_source_free(out);
  if (n < 0 || static_cast<size_t>(n) != bytes.size()) Refuse(label, "cannot be written: the zip container was not made");
  return bytes;
}

// The pointer leads into the package's own entries, so use it before they change; null means no
// such entry.
const std::string* Package::Find(std::string_view name) const {
  for (const auto& [n, data] : entries_)
    if (SameName(n, name)) return &data;
  return nullptr;
}

// A replaced entry keeps its place and its old spelling; a new one goes to the end.
void Package::Put(const std::string& name, std::string bytes) {
  for (auto& [n, data] : entries_)
    if (SameName(n, name)) {
      data = std::move(bytes);
      return;
    }
  entries_.emplace_back(name, std::move(bytes));
}

void Package::Remove(std::string_view name) {
  std::erase_if(entries_, [&](const auto& e) { return SameName(e.first, name); });
}

std::vector<std::string> Package::Names() const {
  std::vector<std::string> names;
  for (const auto& e : entries_) names.push_back(e.first);
  return names;
}

}  // namespace kv::xlsx::detail
