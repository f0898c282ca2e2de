#pragma once
// Late binding by name. Every automation object derives from Dispatch and publishes its
// members once per class in a MemberTable; callers reach them by name, as VB's late-bound
// calls did, and arguments passed by reference are the caller's own Variants.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace kv::com {

using vb::Variant;
using Args = std::vector<vb::Variant>;

// VB identifiers and class names ignore the case of Latin letters; other characters compare
// as they are.
bool NameEquals(std::string_view a, std::string_view b);
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class Dispatch;
using Thunk = std::function<Variant(Dispatch&, Args&)>;

enum class MemberKind { Method, Property };

// What `kvcad commands` lists and what the arity checks use.
struct MemberInfo {
  std::string name;
  MemberKind kind = MemberKind::Method;
  int minArgs = 0;
  int maxArgs = 0;     // -1: any number
  bool readable = true;
  bool writable = false;
};

class MemberTable {
 public:
  struct Entry {
    MemberInfo info;
    Thunk call;  // methods
    Thunk get;   // properties
    Thunk put;   // properties; the new value is the last argument
    int putMin = 0, putMax = 0;
  };

  explicit MemberTable(std::string className) : className_(std::move(className)) {}

  const std::string& ClassName() const { return className_; }
  void Add(Entry entry);  // a name given twice is a programming error (raises 5)
  const Entry* Find(std::string_view name) const;
  std::vector<MemberInfo> Describe() const;  // in the order the class declared them

 private:
  std::string className_;
  std::vector<Entry> entries_;
};

class Dispatch : public vb::Object {
 public:
  virtual const MemberTable& Members() const = 0;
  const std::string& ClassName() const { return Members().ClassName(); }

  // A method, or a property's value when the name is a property (VB lets `obj.Name` be either).
  Variant Invoke(std::string_view name, Args& args);
  // A property's value, or a method's result (`x = obj.Method`).
  Variant GetProperty(std::string_view name, Args& indices);
  void PutProperty(std::string_view name, Variant value, Args& indices);
};

// Calls on any object: Nothing raises 91, an object without late binding raises 438.
Variant Invoke(const vb::ObjectPtr& object, std::string_view name, Args& args);
Variant Invoke(const vb::ObjectPtr& object, std::string_view name, Args&& args);
Variant Invoke(const vb::ObjectPtr& object, std::string_view name);
Variant GetProperty(const vb::ObjectPtr& object, std::string_view name);
void PutProperty(const vb::ObjectPtr& object, std::string_view name, Variant value);

namespace detail {

[[noreturn]] void RaiseArgumentCount(bool tooFew);

template <class T> struct IsOptional : std::false_type {};
template <class U> struct IsOptional<std::optional<U>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class U> struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

// VB's conversion of an argument to the declared parameter type.
template <class D>
D FromVariant(const Variant& v) {
  if constexpr (std::is_same_v<D, Variant>) {
    return v;
  } else if constexpr (std::is_same_v<D, bool>) {
    return v.AsBool();
  } else if constexpr (std::is_same_v<D, int16_t>) {
    return v.AsInteger();
  } else if constexpr (std::is_same_v<D, int32_t>) {
    return v.AsLong();
  } else if constexpr (std::is_same_v<D, double>) {
    return v.AsDouble();
  } else if constexpr (std::is_same_v<D, std::string>) {
    return v.AsString();
  } else if constexpr (std::is_same_v<D, vb::Date>) {
    return v.AsDate();
  } else if constexpr (std::is_same_v<D, vb::Array>) {
    return v.AsArray();
  } else if constexpr (std::is_same_v<D, vb::ObjectPtr>) {
    // Nothing is a valid object argument.
    if (v.IsObject()) return v.template Get<vb::ObjectPtr>();
    vb::Raise(vb::kErrTypeMismatch);
  } else if constexpr (IsSharedPtr<D>::value) {
    return v.template As<typename D::element_type>();
  } else {
    static_assert(sizeof(D) == 0, "parameter type has no VB conversion");
  }
}

template <class R>
Variant ToVariant(R&& r) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, Variant>) {
    return std::forward<R>(r);
  } else if constexpr (std::is_same_v<D, int>) {
    return Variant(static_cast<int32_t>(r));
  } else {
    static_assert(std::is_constructible_v<Variant, R>, "result type has no Variant form");
    return Variant(std::forward<R>(r));
  }
}

// How one parameter of declared type P is taken from the argument list.
template <class P>
class Holder {
  using D = std::remove_cvref_t<P>;
  static constexpr bool kVariantRef =
      std::is_same_v<D, Variant> && std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
  static constexpr bool kByRef =
      !kVariantRef && std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

 public:
  static constexpr bool kOptional = IsOptional<D>::value;

  Holder(Args& args, std::size_t i) : args_(args), i_(i) {
    if constexpr (kVariantRef) {
      // nothing to convert: the callee works on the caller's Variant
    } else if constexpr (kOptional) {
      if (i < args.size()) value_ = FromVariant<typename D::value_type>(args[i]);
    } else {
      value_ = FromVariant<D>(args[i]);
    }
  }

  decltype(auto) Get() {
    if constexpr (kVariantRef) {
      return static_cast<Variant&>(args_[i_]);
    } else {
      return static_cast<D&>(value_);
    }
  }

  // A by-reference parameter of a plain type hands its final value back to the caller.
  void WriteBack() {
    if constexpr (kByRef) {
      if constexpr (kOptional) {
        if (i_ < args_.size() && value_) args_[i_] = ToVariant(*value_);
      } else {
        args_[i_] = ToVariant(value_);
      }
    }
  }

 private:
  Args& args_;
  std::size_t i_;
  [[no_unique_address]] std::conditional_t<kVariantRef, std::tuple<>, D> value_{};
};

template <class... P>
constexpr int RequiredCount() {
  constexpr bool optional[] = {Holder<P>::kOptional..., false};
  int required = 0;
  for (int i = 0; i < static_cast<int>(sizeof...(P)); ++i)
    if (!optional[i]) required = i + 1;
  return required;
}

template <class R, class Self, class F, class... P, std::size_t... I>
Variant CallWith(Self& self, F fn, Args& args, std::index_sequence<I...>) {
  if (args.size() < static_cast<std::size_t>(RequiredCount<P...>())) RaiseArgumentCount(true);
  if (args.size() > sizeof...(P)) RaiseArgumentCount(false);
  std::tuple<Holder<P>...> holders{Holder<P>(args, I)...};
  if constexpr (std::is_void_v<R>) {
    (self.*fn)(std::get<I>(holders).Get()...);
    (std::get<I>(holders).WriteBack(), ...);
    return Variant();
  } else {
    Variant result = ToVariant((self.*fn)(std::get<I>(holders).Get()...));
    (std::get<I>(holders).WriteBack(), ...);
    return result;
  }
}

template <class T, class R, class... P>
Thunk Bind(R (T::*fn)(P...)) {
  if constexpr (sizeof...(P) == 1 && (std::is_same_v<P, Args&> && ...)) {
    return [fn](Dispatch& self, Args& args) {
      if constexpr (std::is_void_v<R>) {
        (static_cast<T&>(self).*fn)(args);
        return Variant();
      } else {
        return ToVariant((static_cast<T&>(self).*fn)(args));
      }
    };
  } else {
    return [fn](Dispatch& self, Args& args) {
      return CallWith<R, T, decltype(fn), P...>(static_cast<T&>(self), fn, args,
                                                std::index_sequence_for<P...>{});
    };
  }
}

template <class T, class R, class... P>
Thunk Bind(R (T::*fn)(P...) const) {
  return [fn](Dispatch& self, Args& args) {
    return CallWith<R, const T, decltype(fn), P...>(static_cast<const T&>(self), fn, args,
                                                    std::index_sequence_for<P...>{});
  };
}

template <class F> struct Arity;
template <class T, class R, class... P> struct Arity<R (T::*)(P...)> {
  static constexpr bool kRaw = sizeof...(P) == 1 && (std::is_same_v<P, Args&> && ...);
  static constexpr int kMin = kRaw ? 0 : RequiredCount<P...>();
  static constexpr int kMax = kRaw ? -1 : static_cast<int>(sizeof...(P));
};
template <class T, class R, class... P> struct Arity<R (T::*)(P...) const> {
  static constexpr int kMin = RequiredCount<P...>();
  static constexpr int kMax = static_cast<int>(sizeof...(P));
};

}  // namespace detail

// Declares the members of class T once:
//   static void DefineMembers(kv::com::ClassBuilder<Bolt>& c) {
//     c.Method("GB5782", &Bolt::GB5782);
//     c.Property("Name", &Bolt::Name, &Bolt::SetName);
//   }
// Parameters are converted with VB's rules; `Variant&` and `T&` parameters are by reference;
// `std::optional<T>` parameters may be left off; `Variant (Args&)` takes any arguments.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(std::string className) : table_(std::move(className)) {}

  template <class F>
  ClassBuilder& Method(std::string name, F fn) {
    MemberTable::Entry e;
    e.info = {std::move(name), MemberKind::Method, detail::Arity<F>::kMin, detail::Arity<F>::kMax, true, false};
    e.call = detail::Bind<T>(fn);
    table_.Add(std::move(e));
    return *this;
  }

  template <class G>
  ClassBuilder& Property(std::string name, G getter) {
    MemberTable::Entry e;
    e.info = {std::move(name), MemberKind::Property, detail::Arity<G>::kMin, detail::Arity<G>::kMax, true, false};
    e.get = detail::Bind<T>(getter);
    table_.Add(std::move(e));
    return *this;
  }

  template <class G, class S>
  ClassBuilder& Property(std::string name, G getter, S setter) {
    MemberTable::Entry e;
    e.info = {std::move(name), MemberKind::Property, detail::Arity<G>::kMin, detail::Arity<G>::kMax, true, true};
    e.get = detail::Bind<T>(getter);
    e.put = detail::Bind<T>(setter);
    e.putMin = detail::Arity<S>::kMin;
    e.putMax = detail::Arity<S>::kMax;
    table_.Add(std::move(e));
    return *this;
  }

  MemberTable Take() { return std::move(table_); }

 private:
  MemberTable table_;
};

// Base for a class with a member table: T provides `static constexpr const char* kClassName`
// and `static void DefineMembers(ClassBuilder<T>&)`.
template <class T>
class DispatchOf : public Dispatch {
 public:
  const MemberTable& Members() const override { return Table(); }

  static const MemberTable& Table() {
    static const MemberTable table = [] {
      ClassBuilder<T> builder(T::kClassName);
      T::DefineMembers(builder);
      return builder.Take();
    }();
    return table;
  }
};

}  // namespace kv::com
