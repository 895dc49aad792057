#pragma once

#include <optional>

#include "base/text.h"
#include "collect/run_settings.h"

namespace tessaly {

struct RunContext;

// The four check boxes of the main window, by their captions.
enum class CheckBox {
  kMainImages = 1,         // 选择框1 "主图"
  kSkuImages = 2,          // 选择框2 "SKU图"
  kDescriptionImages = 3,  // 选择框3 "描述图"
  kProductInfo = 4,        // 选择框4 "宝贝信息（标题、货号、链接、ID、价格）"
};

// The main window's controls a run reads: the link box once (after the version
// gate), the category box once (before it), and each check box when its step is due
// for a product, so that a change made during a run counts from the next product.
class RunControls {
 public:
  virtual ~RunControls() = default;
  virtual Text LinkText() = 0;      // 编辑框1 of the main window
  virtual Text CategoryText() = 0;  // 编辑框2 of the main window
  virtual bool IsTicked(CheckBox box) = 0;
};

// What a collection run is asked to do, made by the front end when the run starts
// (开始采集 pressed, the collector started).
struct RunRequest {
  Text links{};     // the link box (GBK)
  Text category{};  // the category box (GBK); empty: no category folder
  bool ticked[5] = {false, true, true, true, true};  // by CheckBox value
  // The collector's options over the settings file; without them the run reads the
  // run directory's settings file itself (the desktop apps).
  std::optional<RunSettings> settings{};
  // What the run shares with its front end; must outlive the run.
  RunContext* context = nullptr;
  // A desktop window whose controls the seller may change while the run goes on:
  // read in their place, each when the run comes to it. Null: the values above.
  RunControls* controls = nullptr;

  Text Links() const { return controls != nullptr ? controls->LinkText() : links; }
  Text Category() const { return controls != nullptr ? controls->CategoryText() : category; }
  bool IsTicked(CheckBox box) const {
    return controls != nullptr ? controls->IsTicked(box) : ticked[static_cast<int>(box)];
  }
};

}  // namespace tessaly
