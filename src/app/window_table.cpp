/*
 * Looks up the window table by linear scans: a control's index or definition by name, a menu item
 * by its action, and the narrowed area of a tick box whose place overlaps its right neighbour's.
 */
#include "app/window_table.h"

namespace tessaly::ui {

int ControlIndex(WindowId window, std::string_view name) {
  const std::span<const ControlDef> controls = Window(window).controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // The first control of that name wins, so a duplicate name is never found.
    if (controls[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Rect ControlArea(std::span<const ControlDef> controls, std::size_t index) {
  Rect area = controls[index].place;
  if (controls[index].kind != ControlKind::kCheckBox) return area;
  for (const ControlDef& other : controls) {
    if (other.kind != ControlKind::kCheckBox || other.place.top != area.top) continue;
    // For example, 主图 spans 14 to 118 and SKU图 in the same row starts at 101, so 主图's width
    // becomes 87.
    if (other.place.left > area.left && other.place.left < area.left + area.width) {
      area.width = other.place.left - area.left;
    }
  }
  return area;
}

const ControlDef* FindControl(WindowId window, std::string_view name) {
  const int index = ControlIndex(window, name);
  return index < 0 ? nullptr : &Window(window).controls[static_cast<std::size_t>(index)];
}

const MenuItemDef* FindMenuItem(WindowId window, Action action) {
  for (const MenuDef& menu : Window(window).menus) {
    for (const MenuItemDef& item : menu.items) {
      // Hidden menus and items are searched too; the first match in menu order wins.
      if (item.action == action) return &item;
    }
  }
  return nullptr;
}

}  // namespace tessaly::ui
