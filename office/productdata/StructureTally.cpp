#include "office/productdata/StructureTally.h"

#include <utility>

#include "office/productdata/Codes.h"
#include "platform/vb/Conversions.h"

namespace KvCADLib03 {

using productdata::SplitNodeCode;
using productdata::WholeByD;
using productdata::WithoutProduct;

namespace {

UseEntry* UseOf(std::vector<UseEntry>& uses, const std::string& parent) {
  for (auto& u : uses)
    if (u.parent == parent) return &u;
  return nullptr;
}

std::string StdKey(const std::string& name, const std::string& spec) { return name + '\n' + spec; }

}  // namespace

std::string QuantityText(double quantity) { return kv::vb::CStr(quantity); }

void StructureTally::Clear(std::string product) {
  product_ = std::move(product);
  own_.clear();
  std_.clear();
  bought_.clear();
  ownAt_.clear();
  stdAt_.clear();
  boughtAt_.clear();
  stdPairs_ = boughtPairs_ = 0;
}

std::string StructureTally::Whole(const std::string& parent) const { return WholeByD(parent, product_); }

void StructureTally::TallyOwnPart(const std::string& code, const std::string& name,
                                  const std::string& parentText, double quantity,
                                  const std::string& material, const std::string& remark) {
  const std::string parent = Whole(parentText);
  const double total = quantity * ParentCount(parent);
  auto at = ownAt_.find(code);
  if (at == ownAt_.end()) {
    OwnPartEntry e{code, name, material, {{parent, quantity, {}, {}}}, {{parent, total, {}, remark}}};
    ownAt_.emplace(code, own_.size());
    own_.push_back(std::move(e));
    return;
  }
  OwnPartEntry& e = own_[at->second];
  if (UseEntry* use = UseOf(e.totalUses, parent)) {
    use->quantity = total;
    return;
  }
  e.unitUses.push_back({parent, quantity, {}, {}});
  e.totalUses.push_back({parent, total, {}, remark});
}

void StructureTally::TallyStdPart(const std::string& code, const std::string& parentText,
                                  const std::string& itemNo, double quantity, const std::string& remark) {
  const std::string parent = Whole(parentText);
  const double total = quantity * ParentCount(parent);
  auto f = SplitNodeCode(code);
  const std::string key = StdKey(f.first, f.second);
  auto at = stdAt_.find(key);
  if (at == stdAt_.end()) {
    stdAt_.emplace(key, std_.size());
    std_.push_back({std::move(f.first), std::move(f.second), std::move(f.third), {{parent, total, itemNo, remark}}});
    ++stdPairs_;
    return;
  }
  auto& uses = std_[at->second].uses;
  if (UseEntry* use = UseOf(uses, parent)) {
    use->quantity = total;
    return;
  }
  uses.push_back({parent, total, itemNo, remark});
  ++stdPairs_;
}

void StructureTally::TallyBoughtPart(const std::string& code, const std::string& parentText,
                                     double quantity, const std::string& remark) {
  const std::string parent = Whole(parentText);
  const double total = quantity * ParentCount(parent);
  auto f = SplitNodeCode(code);
  const std::string key = f.first + " " + f.second;
  auto at = boughtAt_.find(key);
  if (at == boughtAt_.end()) {
    boughtAt_.emplace(key, bought_.size());
    bought_.push_back({key, std::move(f.third), {{parent, total, {}, remark}}});
    ++boughtPairs_;
    return;
  }
  auto& uses = bought_[at->second].uses;
  if (UseEntry* use = UseOf(uses, parent)) {
    use->quantity = total;
    return;
  }
  uses.push_back({parent, total, {}, remark});
  ++boughtPairs_;
}

double StructureTally::ParentCount(std::string_view code) const {
  const OwnPartEntry* e = FindOwnPart(code);
  return e ? TotalQty(e->totalUses) : 1;
}

double StructureTally::TotalQty(const std::vector<UseEntry>& uses) {
  double sum = 0;
  for (const auto& u : uses) sum += u.quantity;
  return sum;
}

std::optional<double> StructureTally::QtyForParent(const std::vector<UseEntry>& uses, std::string_view parent) {
  for (const auto& u : uses)
    if (u.parent == parent) return u.quantity;
  return std::nullopt;
}

std::string StructureTally::WhereUsedText(const std::vector<UseEntry>& totalUses) const {
  if (totalUses.size() == 1) return WithoutProduct(totalUses[0].remark, product_);
  std::string text;
  for (const auto& u : totalUses)
    text += WithoutProduct(u.parent, product_) + ":" + QuantityText(u.quantity) + "件" +
            WithoutProduct(u.remark, product_);
  return text;
}

const OwnPartEntry* StructureTally::FindOwnPart(std::string_view code) const {
  auto at = ownAt_.find(std::string(code));
  return at == ownAt_.end() ? nullptr : &own_[at->second];
}

namespace {
template <class T, class Key>
void ExchangeSort(std::vector<T>& list, Key key) {
  for (size_t i = 0; i + 1 < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (key(list[j]) < key(list[i])) std::swap(list[i], list[j]);
}
}  // namespace

void StructureTally::SortBoughtList() {
  ExchangeSort(bought_, [](const BoughtPartEntry& e) -> const std::string& { return e.key; });
  Reindex();
}

void StructureTally::SortStdList() {
  ExchangeSort(std_, [](const StdPartEntry& e) -> const std::string& { return e.name; });
  Reindex();
}

void StructureTally::Reindex() {
  stdAt_.clear();
  boughtAt_.clear();
  for (size_t i = 0; i < std_.size(); ++i) stdAt_.emplace(StdKey(std_[i].name, std_[i].spec), i);
  for (size_t i = 0; i < bought_.size(); ++i) boughtAt_.emplace(bought_[i].key, i);
}

}  // namespace KvCADLib03
