/*
 * Draws the program's icon and puts it in the system tray with a one-entry menu. build creates the
 * icon and connects its signals; each left click then asks the current_window_ callback again
 * which window to toggle, so no window pointer is kept between clicks.
 */
#include "app/shell/tray.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include "handler/logger/logger.h"

namespace norva::shell {

using handler::logger::Level;
using handler::logger::log_message;

QIcon program_icon() {
  QPixmap pixmap(256, 256);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1f, 0x6f, 0xeb));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(160);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("N"));
  return QIcon(pixmap);
}

Tray::Tray(CurrentWindow current_window, QObject* parent) : QObject(parent), current_window_(std::move(current_window)) {}

bool Tray::build() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    log_message(Level::warn, "系统没有托盘，未创建托盘图标");
    return false;
  }
  auto* menu = new QMenu();
  QAction* quit = menu->addAction(QStringLiteral("Quit"));
  connect(quit, &QAction::triggered, qApp, [] { QApplication::exit(0); });
  icon_ = new QSystemTrayIcon(program_icon(), this);
  icon_->setContextMenu(menu);
  // setContextMenu does not take ownership, and a QMenu cannot be the child of an object that is
  // no widget, so this connection frees the menu.
  connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) on_left_click();
  });
  icon_->show();
  return true;
}

void Tray::on_left_click() {
  QWidget* window = current_window_();
  if (!window) return;
  // Qt counts a minimized window as visible. Without the second test a click would hide such a
  // window instead of restoring it.
  if (window->isVisible() && !window->isMinimized()) {
    window->hide();
    return;
  }
  window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace norva::shell
