/*
 * Numbers the controls that take part in a transfer in template order, so that a control id leads
 * to its place in the buffer, and tells text controls from the others.
 */
#include "shared/field_binding.h"

#include <algorithm>

namespace quend {

TransferSlots::TransferSlots(const DialogTemplate& tmpl) {
  for (const ControlTemplate& c : tmpl.controls)
    if (TakesTransfer(c)) ids_.push_back(c.id);
}

int TransferSlots::Of(int id) const {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

namespace binding_detail {

bool IsTextKind(ControlKind kind) {
  return kind == ControlKind::kEdit || kind == ControlKind::kMultiEdit ||
         kind == ControlKind::kComboBox;
}

}  // namespace binding_detail

}  // namespace quend
