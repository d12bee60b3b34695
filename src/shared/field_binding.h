#pragma once
// A dialog's fields declared once, as a table of {control id, record field, limit}: the same
// table builds the transfer buffer, reads it back into the record, compares the screen with the
// record as displayed, and gives every edit of the template its limit, so that template and
// record cannot drift apart.
//
// A field is named by a pointer to member (&CardRecord::name), by a locator lambda that returns
// a reference to it ([k](auto& day) -> auto& { return day.lines[k]; }), or, where the screen
// shows the value in another form, by a getter and a setter.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "shared/counted_string.h"

namespace quend {

// The position of every transfer control in the transfer buffer of a template, by id; -1 for an
// id that takes no part in it.
class TransferSlots {
 public:
  explicit TransferSlots(const DialogTemplate& tmpl);
  int Of(int id) const;
  size_t size() const { return ids_.size(); }

 private:
  std::vector<int> ids_;  // in control order
};

namespace binding_detail {

template <class T>
struct IsCountedString : std::false_type {};
template <size_t N>
struct IsCountedString<CountedString<N>> : std::true_type {};

// A field's capacity when its type has one, else 0.
template <class T>
constexpr int CapacityOf() {
  if constexpr (IsCountedString<T>::value)
    return static_cast<int>(T::kCapacity);
  else
    return 0;
}

// Pointers to members and locator lambdas alike become a function from the record to a
// reference to the field.
template <class Record, class Field>
auto Locator(Field field) {
  if constexpr (std::is_member_object_pointer_v<Field>) return [field](auto& record) -> auto& {
      return record.*field;
    };
  else
    return field;
}

template <class Record, class Field>
using FieldType =
    std::remove_cvref_t<decltype(Locator<Record>(std::declval<Field>())(std::declval<Record&>()))>;

inline std::string_view Cut(std::string_view text, int limit) {
  return limit > 0 && text.size() > static_cast<size_t>(limit) ? text.substr(0, limit) : text;
}

bool IsTextKind(ControlKind kind);

}  // namespace binding_detail

template <class Record>
class FieldBindings {
 public:
  using TextGetter = std::function<std::string(const Record&)>;
  using TextSetter = std::function<void(Record&, std::string_view)>;  // may be empty: shown only
  using FlagGetter = std::function<bool(const Record&)>;
  using FlagSetter = std::function<void(Record&, bool)>;

  // Single-line and multi-line edits and editable drop-down lists of a text field: a counted
  // string, whose capacity is the limit unless a smaller one is given, or a std::string with its
  // limit. A drop-down list offers the items of its pick list, read when the buffer is built.
  template <class Field>
  FieldBindings& Edit(int id, Field field, int limit = 0) {
    return Text(id, ControlKind::kEdit, std::move(field), limit, nullptr);
  }
  template <class Field>
  FieldBindings& MultiEdit(int id, Field field, int limit = 0) {
    return Text(id, ControlKind::kMultiEdit, std::move(field), limit, nullptr);
  }
  template <class Field>
  FieldBindings& Combo(int id, Field field, const std::vector<std::string>* items, int limit = 0) {
    return Text(id, ControlKind::kComboBox, std::move(field), limit, items);
  }
  // A text shown in another form than the record holds it.
  FieldBindings& Edit(int id, int limit, TextGetter get, TextSetter set) {
    return Add(id, ControlKind::kEdit, limit, nullptr, std::move(get), std::move(set));
  }

  // A check box or a radio button on a bool field: checked is true.
  template <class Field>
  FieldBindings& Check(int id, Field field) {
    return Flag(id, ControlKind::kCheckBox, std::move(field));
  }
  template <class Field>
  FieldBindings& Radio(int id, Field field) {
    return Flag(id, ControlKind::kRadio, std::move(field));
  }
  FieldBindings& Check(int id, FlagGetter get, FlagSetter set) {
    return AddFlag(id, ControlKind::kCheckBox, std::move(get), std::move(set));
  }
  // One radio button of a group over an enumerated field: checked while the field holds the
  // value; the checked button of the group gives the field its value.
  template <class Field, class Value>
  FieldBindings& Radio(int id, Field field, Value value) {
    auto at = binding_detail::Locator<Record>(std::move(field));
    return AddFlag(
        id, ControlKind::kRadio, [at, value](const Record& r) { return at(r) == value; },
        [at, value](Record& r, bool on) {
          if (on) at(r) = value;
        });
  }
  // The same over a getter and a setter of the enumerated value.
  template <class Value>
  FieldBindings& Radio(int id, Value value, std::function<Value(const Record&)> get,
                       std::function<void(Record&, Value)> set) {
    return AddFlag(
        id, ControlKind::kRadio, [get, value](const Record& r) { return get(r) == value; },
        [set, value](Record& r, bool on) {
          if (on && set) set(r, value);
        });
  }

  // The template's side.
  // A control of the bound kind with the bound limit.
  ControlTemplate Control(int id, std::string text, int x, int y, int width, int height,
                          uint32_t style = kTabStop) const {
    const Binding* b = Find(id);
    return MakeControl(b ? b->kind : ControlKind::kEdit, id, std::move(text), x, y, width, height,
                       style, b ? b->limit : 0);
  }
  // Gives every bound control of a template built elsewhere its limit.
  void ApplyLimits(DialogTemplate& tmpl) const {
    for (ControlTemplate& c : tmpl.controls)
      if (const Binding* b = Find(c.id); b && binding_detail::IsTextKind(b->kind))
        c.limit = b->limit;
  }
  // Ids of bound fields whose control is missing from the template, takes no part in the
  // transfer, is of another kind or has another limit.
  std::vector<int> Mismatches(const DialogTemplate& tmpl) const {
    std::vector<int> ids;
    for (const Binding& b : bindings_) {
      const ControlTemplate* c = tmpl.Find(b.id);
      bool text = binding_detail::IsTextKind(b.kind);
      if (!c || !TakesTransfer(*c) || c->kind != b.kind || (text && c->limit != b.limit))
        ids.push_back(b.id);
    }
    return ids;
  }
  int Limit(int id) const {
    const Binding* b = Find(id);
    return b ? b->limit : 0;
  }

  // The transfer buffer of a template for a record: bound controls carry the record's values
  // (texts cut at their limits), the others stay empty.
  TransferBuffer Build(const DialogTemplate& tmpl, const Record& record) const {
    TransferSlots positions(tmpl);
    TransferBuffer buffer(positions.size());
    for (const Binding& b : bindings_)
      if (int i = positions.Of(b.id); i >= 0) buffer[static_cast<size_t>(i)] = Value(b, record);
    return buffer;
  }
  // The bound values of a transfer buffer into the record; fields without a control in the
  // buffer keep what they hold.
  void Read(const DialogTemplate& tmpl, const TransferBuffer& buffer, Record& record) const {
    TransferSlots positions(tmpl);
    for (const Binding& b : bindings_) {
      int i = positions.Of(b.id);
      if (i < 0 || static_cast<size_t>(i) >= buffer.size() || !b.take) continue;
      b.take(buffer[static_cast<size_t>(i)], record);
    }
  }
  // Whether the screen differs from the record as displayed in any bound value.
  bool Changed(const DialogTemplate& tmpl, const TransferBuffer& screen,
               const Record& shown) const {
    TransferSlots positions(tmpl);
    for (const Binding& b : bindings_) {
      int i = positions.Of(b.id);
      if (i < 0 || static_cast<size_t>(i) >= screen.size()) continue;
      if (!SameValue(b, screen[static_cast<size_t>(i)], Value(b, shown))) return true;
    }
    return false;
  }
  // Whether two records differ in a bound field, as the screen would show them.
  bool Differ(const Record& a, const Record& b) const {
    for (const Binding& binding : bindings_)
      if (!SameValue(binding, Value(binding, a), Value(binding, b))) return true;
    return false;
  }

  // The same on a dialog: before it opens the values wait in its transfer buffer.
  void Put(Dialog& dialog, const Record& record) const {
    TransferBuffer buffer = Build(dialog.Template(), record);
    if (dialog.IsOpen())
      dialog.WriteTransfer(buffer);
    else
      dialog.SetTransfer(std::move(buffer));
  }
  void Take(const Dialog& dialog, Record& record) const {
    Read(dialog.Template(), dialog.ReadTransfer(), record);
  }
  bool Changed(const Dialog& dialog, const Record& shown) const {
    return Changed(dialog.Template(), dialog.ReadTransfer(), shown);
  }

 private:
  struct Binding {
    int id = 0;
    ControlKind kind = ControlKind::kEdit;
    int limit = 0;
    const std::vector<std::string>* items = nullptr;
    std::function<TransferValue(const Record&)> put;
    std::function<void(const TransferValue&, Record&)> take;
  };

  template <class Field>
  FieldBindings& Text(int id, ControlKind kind, Field field, int limit,
                      const std::vector<std::string>* items) {
    auto at = binding_detail::Locator<Record>(std::move(field));
    using Type = binding_detail::FieldType<Record, Field>;
    constexpr int capacity = binding_detail::CapacityOf<Type>();
    static_assert(capacity > 0 || std::is_same_v<Type, std::string>,
                  "a text field is a counted string or a std::string");
    if (capacity > 0 && (limit <= 0 || limit > capacity)) limit = capacity;
    return Add(
        id, kind, limit, items,
        [at](const Record& r) { return std::string(std::string_view(at(r))); },
        [at, limit](Record& r, std::string_view text) {
          at(r) = binding_detail::Cut(text, limit);
        });
  }

  template <class Field>
  FieldBindings& Flag(int id, ControlKind kind, Field field) {
    auto at = binding_detail::Locator<Record>(std::move(field));
    static_assert(std::is_same_v<binding_detail::FieldType<Record, Field>, bool>,
                  "a check box or a lone radio button binds a bool");
    return AddFlag(
        id, kind, [at](const Record& r) { return at(r); },
        [at](Record& r, bool on) { at(r) = on; });
  }

  FieldBindings& Add(int id, ControlKind kind, int limit, const std::vector<std::string>* items,
                     TextGetter get, TextSetter set) {
    Binding b;
    b.id = id;
    b.kind = kind;
    b.limit = limit;
    b.items = items;
    b.put = [get, limit, items](const Record& r) {
      TransferValue v;
      v.text = std::string(binding_detail::Cut(get(r), limit));
      if (items) v.items = *items;
      return v;
    };
    if (set)
      b.take = [set, limit](const TransferValue& v, Record& r) {
        set(r, binding_detail::Cut(v.text, limit));
      };
    bindings_.push_back(std::move(b));
    return *this;
  }

  FieldBindings& AddFlag(int id, ControlKind kind, FlagGetter get, FlagSetter set) {
    Binding b;
    b.id = id;
    b.kind = kind;
    b.put = [get](const Record& r) {
      TransferValue v;
      v.checked = get(r);
      return v;
    };
    if (set) b.take = [set](const TransferValue& v, Record& r) { set(r, v.checked); };
    bindings_.push_back(std::move(b));
    return *this;
  }

  const Binding* Find(int id) const {
    for (const Binding& b : bindings_)
      if (b.id == id) return &b;
    return nullptr;
  }

  static TransferValue Value(const Binding& b, const Record& record) { return b.put(record); }
  // Texts compare exactly, case included; check boxes and radio buttons by their state.
  static bool SameValue(const Binding& b, const TransferValue& x, const TransferValue& y) {
    if (binding_detail::IsTextKind(b.kind))
      return binding_detail::Cut(x.text, b.limit) == binding_detail::Cut(y.text, b.limit);
    return x.checked == y.checked;
  }

  std::vector<Binding> bindings_;
};

}  // namespace quend
