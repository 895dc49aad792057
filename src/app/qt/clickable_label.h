#pragma once

#include <QLabel>

namespace tessaly {

// A label or picture box that reports a press of the left mouse button; the windows'
// links, the status label and the help picture act on the press, not on release. One
// that takes the keyboard (a link, which Tab reaches) reports Enter and Space as a
// press, and is underlined while it has the keyboard.
class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void leftPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace tessaly
