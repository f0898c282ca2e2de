// Loading the command libraries: the Linux side of what in-process servers were.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "platform/com/Registry.h"

namespace kv::com {
namespace {

using EntryPoint = void (*)(Registry*);
constexpr const char* kEntryPoint = "KvRegisterClasses";
constexpr int kErrLoadingLibrary = 48;   // VB: Error in loading DLL
constexpr int kErrEntryNotFound = 453;   // VB: Specified DLL function not found

std::string LoaderText() {
  const char* text = dlerror();
  return text ? text : "no reason given";
}

bool HasSuffix(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

void Registry::LoadLibrary(const std::filesystem::path& file) {
  const std::string path = file.string();
  if (path.empty()) vb::Raise(vb::kErrInvalidCall, "empty library name");
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const std::string why = LoaderText();
    std::error_code ec;
    const bool missing = path.find('/') != std::string::npos
                             ? !std::filesystem::exists(file, ec)
                             : why.find("No such file") != std::string::npos;
    if (missing)
      throw vb::Error(vb::kErrFileNotFound, "File not found: library " + path + " (" + why + ")");
    throw vb::Error(kErrLoadingLibrary, "Error in loading DLL: " + path + " (" + why + ")");
  }
  // dlopen hands out the same handle for a file already loaded.
  if (std::find(handles_.begin(), handles_.end(), handle) != handles_.end()) {
    dlclose(handle);
    return;
  }

  dlerror();
  void* symbol = dlsym(handle, kEntryPoint);
  if (!symbol) {
    const std::string why = LoaderText();
    dlclose(handle);
    throw vb::Error(kErrEntryNotFound, std::string("Specified DLL function not found: ") + kEntryPoint +
                                           " in " + path + " (" + why + ")");
  }
  EntryPoint entry;
  static_assert(sizeof entry == sizeof symbol);
  std::memcpy(&entry, &symbol, sizeof entry);

  std::vector<std::string> before;
  for (const auto& [id, e] : classes_) before.push_back(id);
  // The library stays mapped after a failed registration: once its code has run, the
  // exception in flight and anything it handed out may point into it.
  auto rollBack = [&] {
    for (auto it = classes_.begin(); it != classes_.end();) {
      if (std::find(before.begin(), before.end(), it->first) == before.end())
        it = classes_.erase(it);
      else
        ++it;
    }
    loading_.clear();
  };

  loading_ = path;
  try {
    entry(this);
  } catch (const vb::Error& e) {
    rollBack();
    throw vb::Error(e.Number(), e.Description() + " (registering the classes of " + path + ")");
  } catch (const std::exception& e) {
    rollBack();
    throw vb::Error(kErrLoadingLibrary, "Error in loading DLL: " + path + " (" + e.what() + ")");
  }
  loading_.clear();
  handles_.push_back(handle);
  libraries_.push_back(file);
}

void Registry::LoadLibraries(const std::vector<std::string>& names, const std::filesystem::path& folder) {
  for (const auto& name : names) LoadLibrary(ResolveLibrary(name, folder));
}

std::vector<std::string> SplitLibraryList(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';' || text[i] == ',' || text[i] == '\n') {
      const auto item = Trim(text.substr(start, i - start));
      if (!item.empty()) out.emplace_back(item);
      start = i + 1;
    }
  }
  return out;
}

std::filesystem::path ResolveLibrary(std::string_view name, const std::filesystem::path& folder) {
  name = Trim(name);
  if (name.empty()) vb::Raise(vb::kErrInvalidCall, "empty library name");
  if (name.find('/') != std::string_view::npos) {
    std::filesystem::path p{std::string(name)};
    return (p.is_relative() && !folder.empty()) ? folder / p : p;
  }
  std::string file(name);
  if (!HasSuffix(file, ".so") && file.find(".so.") == std::string::npos) file = "lib" + file + ".so";
  return folder.empty() ? std::filesystem::path(file) : folder / file;
}

}  // namespace kv::com
