#pragma once
// The summary of every part use of the browsed structure, built while the browser loads:
// own parts and assemblies with their quantities per parent assembly, standard parts and
// purchased parts with theirs. The reports take their quantities from it.
//
// Uses are kept as data, one per parent whole code in order of first appearance: a remark
// is only a remark, quantities are decimals, and sums neither round nor overflow.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KvCADLib03 {

struct UseEntry {
  std::string parent;   // whole code of the parent assembly
  double quantity = 0;  // of one row (unit uses), or in the whole product (total uses)
  std::string itemNo;   // standard parts: 结点序号
  std::string remark;
};

struct OwnPartEntry {
  std::string code;  // 结点代号 as stored
  std::string name, material;
  std::vector<UseEntry> unitUses, totalUses;
};

// A standard part's node code is split into its three fields, found by the first two.
struct StdPartEntry {
  std::string name, spec, standard;  // first, second, third field
  std::vector<UseEntry> uses;
};

// A purchased part: its key is the first field, a blank and the second field.
struct BoughtPartEntry {
  std::string key, third;
  std::vector<UseEntry> uses;
};

class StructureTally {
 public:
  // Empties the lists for the product `product` (whose "<product>-" the tree leaves out).
  void Clear(std::string product = {});
  const std::string& Product() const { return product_; }

  // One node row. Every parent is first completed to a whole code (Rule D). A total is the
  // row's quantity times the parent's count at the moment of recording; a parent recorded
  // again gets the new total, its remark and unit use staying.
  void TallyOwnPart(const std::string& code, const std::string& name, const std::string& parent,
                    double quantity, const std::string& material, const std::string& remark);
  void TallyStdPart(const std::string& code, const std::string& parent, const std::string& itemNo,
                    double quantity, const std::string& remark);
  void TallyBoughtPart(const std::string& code, const std::string& parent, double quantity,
                       const std::string& remark);

  // How often the assembly occurs in the whole product: the sum of its total uses, 1 for a
  // code that is no own part (the root before it is recorded).
  double ParentCount(std::string_view code) const;
  static double TotalQty(const std::vector<UseEntry>& uses);
  // The quantity of the use for that parent, none when there is none.
  static std::optional<double> QtyForParent(const std::vector<UseEntry>& uses, std::string_view parent);
  // The where-used text of the parts list, with "<product>-" taken out: the remark of an only
  // use; otherwise each use as parent ":" total "件" remark, one after the other.
  std::string WhereUsedText(const std::vector<UseEntry>& totalUses) const;

  const OwnPartEntry* FindOwnPart(std::string_view code) const;
  const std::vector<OwnPartEntry>& OwnParts() const { return own_; }
  const std::vector<StdPartEntry>& StdParts() const { return std_; }
  const std::vector<BoughtPartEntry>& BoughtParts() const { return bought_; }
  int StdPairs() const { return stdPairs_; }
  int BoughtPairs() const { return boughtPairs_; }

  // Ascending in character-code order, by key and by name, in place, by the exchange sort
  // the summaries always used (so entries of equal keys come out as they always did).
  void SortBoughtList();
  void SortStdList();

 private:
  std::string Whole(const std::string& parent) const;
  void Reindex();

  std::string product_;
  std::vector<OwnPartEntry> own_;
  std::vector<StdPartEntry> std_;
  std::vector<BoughtPartEntry> bought_;
  std::unordered_map<std::string, size_t> ownAt_, stdAt_, boughtAt_;
  int stdPairs_ = 0, boughtPairs_ = 0;
};

// A quantity in a report cell or a where-used text: CStr of the decimal.
std::string QuantityText(double quantity);

}  // namespace KvCADLib03
