/*
 * Keeps a set of shared skin buttons in step with the selected weapon's skin list, comparing
 * counts after each update and laying the buttons out again only when the count has changed or the
 * component is enabled.
 */
#include "game/selection/skin_slots.h"

#include <algorithm>

#include "game/selection/weapon_selection_script.h"
#include "platform/engine/widgets.h"

void SkinSlots::OnEnable() {
  shown_ = static_cast<std::size_t>(-1);
  Arrange();
}

void SkinSlots::LateUpdate() { Arrange(); }

void SkinSlots::Arrange() {
  const WeaponSelectionScript* owner = screen.Get();
  const std::size_t count = owner ? std::min(owner->SkinProperties().size(), slots.size()) : 0;
  if (count == shown_) return;
  shown_ = count;
  const std::size_t columns = std::max<std::size_t>(per_row, 1);
  for (std::size_t j = 0; j < slots.size(); ++j) {
    engine::GameObject* slot = slots[j].Get();
    if (!slot) continue;
    slot->SetActive(j < count);
    const std::size_t row = j / columns;
    // With 7 skins and 5 columns, row 0 holds 5 and row 1 holds 2; the comparison keeps the
    // unsigned subtraction from wrapping in later rows.
    const std::size_t in_row = std::min(columns, count > row * columns ? count - row * columns : 0);
    const float left = (row_width - static_cast<float>(in_row) * step) / 2;
    if (auto* place = slot->GetComponent<engine::RectTransform>()) {
      place->rect.x = left + static_cast<float>(j % columns) * step + (step - place->rect.width) / 2;
      place->rect.y = static_cast<float>(row) * row_step;
    }
  }
}
