// A private X display for tests that drive another program's window: Xvfb at 1366 x 768 on a
// display number of its own choosing (stopped with the object), and a client that finds a
// top-level window by its title and sends it what a window manager and a keyboard would: the
// close box's request, a key press. It also takes pictures of the whole screen.
#pragma once

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QThread>
#include <cstring>
#include <functional>
#include <optional>

namespace orq::test {

class VirtualDisplay {
 public:
  VirtualDisplay() {
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    QByteArray number;
    while (server_.waitForReadyRead(10000)) {
      number += server_.readAllStandardOutput();
      if (number.contains('\n')) break;
    }
    if (number.trimmed().isEmpty()) return;
    name_ = ":" + QString::fromLatin1(number.trimmed());
    connection_ = xcb_connect(name_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection_)) name_.clear();
  }
  ~VirtualDisplay() {
    if (connection_) xcb_disconnect(connection_);
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished();
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server did not start.
  const QString& name() const { return name_; }

  // The shown top-level window whose title starts with `title`, waiting up to `milliseconds`.
  std::optional<xcb_window_t> waitForWindow(const QString& title, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    do {
      if (auto window = findWindow(title)) return window;
      QThread::msleep(100);
    } while (waited.elapsed() < milliseconds);
    return std::nullopt;
  }

  // What a window manager sends when the close box is clicked.
  void clickCloseBox(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }

  // Presses and releases the key of `keysym` (0xff0d: Return) in the window.
  void pressKey(xcb_window_t window, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    auto* mapping = xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr);
    if (!mapping) return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t code = 0;
    for (int i = 0; i < count * mapping->keysyms_per_keycode && !code; ++i)
      if (syms[i] == keysym) code = static_cast<xcb_keycode_t>(first + i / mapping->keysyms_per_keycode);
    free(mapping);
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
      xcb_key_press_event_t key{};
      key.response_type = type;
      key.detail = code;
      key.time = XCB_CURRENT_TIME;
      key.root = xcb_setup_roots_iterator(setup).data->root;
      key.event = window;
      key.same_screen = 1;
      xcb_send_event(connection_, false, window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                     reinterpret_cast<const char*>(&key));
    }
    xcb_flush(connection_);
  }

  // The screen as a PNG file; false when it could not be read or written.
  bool saveScreen(const QString& file) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    auto* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0u),
        nullptr);
    if (!image) return false;
    const bool whole = xcb_get_image_data_length(image) >= screen->width_in_pixels * screen->height_in_pixels * 4;
    const bool saved = whole && QImage(xcb_get_image_data(image), screen->width_in_pixels, screen->height_in_pixels,
                                       QImage::Format_RGB32)
                                    .save(file);
    free(image);
    return saved;
  }

 private:
  xcb_atom_t atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
  }

  QString title(xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024), nullptr);
    QString text;
    if (reply) text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return text;
  }

  bool viewable(xcb_window_t window) {
    auto* reply = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return shown;
  }

  std::optional<xcb_window_t> findWindow(const QString& wanted) {
    if (!connection_) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
    if (!tree) return std::nullopt;
    std::optional<xcb_window_t> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
      if (title(children[i]).startsWith(wanted) && viewable(children[i])) found = children[i];
    free(tree);
    return found;
  }

  QProcess server_;
  QString name_;
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace orq::test
