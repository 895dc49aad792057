#include "app/qt/clickable_label.h"

#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tessaly {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();  // handled here; the window below has nothing to do with it
  emit leftPressed();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
      event->modifiers() == Qt::NoModifier && hasFocus()) {
    event->accept();
    // Held down, the key repeats; the link opens once.
    if (!event->isAutoRepeat()) emit leftPressed();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickableLabel::focusInEvent(QFocusEvent* event) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  QLabel::focusInEvent(event);
}

void ClickableLabel::focusOutEvent(QFocusEvent* event) {
  QFont plain = font();
  plain.setUnderline(false);
  setFont(plain);
  QLabel::focusOutEvent(event);
}

}  // namespace tessaly
