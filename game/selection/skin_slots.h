#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/scene_object.h"

class WeaponSelectionScript;

// The skin dialogue's row of skin buttons. The dialogue has one button per
// skin index, shared by every weapon (each button holds every weapon's
// preview for its index, and the skin load redraws the ones of the selected
// weapon), so a weapon with fewer skins than the row has buttons would
// leave the last ones showing another weapon's skins. This shows the first
// as many buttons as the selected weapon has skins, in rows, each row
// centred.
class SkinSlots : public engine::Component {
 public:
  void OnEnable() override;
  void LateUpdate() override;

  // ---- scene data
  engine::Ref<WeaponSelectionScript> screen;
  std::vector<engine::Ref<engine::GameObject>> slots;  // by skin index
  // Reference units from one button's left edge to the next's, from one
  // row's top to the next's, the buttons a row holds and the width the rows
  // are centred in; the first row is at the buttons' parent's top.
  float step = 0;
  float row_step = 0;
  std::size_t per_row = 5;
  float row_width = 0;

 private:
  void Arrange();
  std::size_t shown_ = static_cast<std::size_t>(-1);
};
