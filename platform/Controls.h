// The form and control objects of the window platform, as plain objects.
//
// Each object holds its own state (geometry, texts, fonts, visibility). A backend may give it
// a peer widget: setters tell the backend about every change, and the backend writes what the
// user does (typing, ticking) back into the object, so the object is always the truth that
// the program reads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"

namespace platform {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

enum class TFontCharset { Default, EastEurope, Symbol };

// How a control's text should look; a peer matches it to the nearest font it has.
struct TControlFont {
  std::string Name = "MS Sans Serif";
  int Height = 10;  // character height in pixels
  TFontCharset Charset = TFontCharset::Default;
};

enum class TControlKind { Form, Panel, Image, Button, Edit, CheckBox, StaticText };
enum class TAlign { alNone, alClient };

class TControl : public TObject {
 public:
  TControl(TControlKind kind, TControl* parent, std::string name);

  TControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }

  int Left = 0, Top = 0, Width = 0, Height = 0;
  int TabOrder = -1;
  TControlFont Font;
  TAlign Align = TAlign::alNone;
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Written by a peer when the user shows or hides the window; does not echo to the backend.
  void VisibilityChangedByUser(bool visible) { visible_ = visible; }

  // The caption of a form, button, check box or label; the text of an edit box.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  const std::string& Text() const { return caption_; }
  void SetText(std::string_view text) { SetCaption(text); }

  // Written by a peer when the user changes the text; does not echo to the backend.
  void TextEditedByUser(std::string_view text) { caption_ = text; }

  void* Peer = nullptr;  // the backend's widget, if any

 private:
  TControlKind kind_;
  TControl* parent_;
  std::string name_;
  std::vector<TControl*> children_;
  bool visible_ = true;
  std::string caption_;
};

class TButton : public TControl {
 public:
  TButton(TControl* parent, std::string name) : TControl(TControlKind::Button, parent, name) {}
  TNotifyEvent OnClick;
  // Whether a click may run while the program waits for a computation (see
  // TBackend::ProcessMessagesWhileBusy). Other clicks that arrive then wait for the program's
  // next round of event handling.
  bool ClickableWhileBusy = false;
  // A click: runs the handler through the application's dispatch point.
  void Click();
};

class TEdit : public TControl {
 public:
  TEdit(TControl* parent, std::string name) : TControl(TControlKind::Edit, parent, name) {}

  // How the program last read the box, where that differs from its text (a range box reads
  // "1,5" as 1); empty when it read the text as typed. A peer shows a note as a tint and a
  // tip on the box, until the user edits the text.
  const std::string& ReadAs() const { return read_as_; }
  void SetReadAs(std::string_view read_as);
  // Written by a peer when the user edits the text: the note no longer describes it.
  void ReadAsDroppedByUser() { read_as_.clear(); }

 private:
  std::string read_as_;
};

// A box's note: its tint (a pale yellow, as for a field that wants a look), and its tip.
inline constexpr TRGBQuad kReadAsTint{.rgbBlue = 0xB8, .rgbGreen = 0xF4, .rgbRed = 0xFF};
std::string ReadAsTip(std::string_view read_as);

class TCheckBox : public TControl {
 public:
  TCheckBox(TControl* parent, std::string name) : TControl(TControlKind::CheckBox, parent, name) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void CheckedByUser(bool checked) { checked_ = checked; }

 private:
  bool checked_ = false;
};

class TStaticText : public TControl {
 public:
  TStaticText(TControl* parent, std::string name)
      : TControl(TControlKind::StaticText, parent, name) {}
};

class TPanel : public TControl {
 public:
  TPanel(TControl* parent, std::string name) : TControl(TControlKind::Panel, parent, name) {}
};

// The picture of an image: it owns the bitmap given to it.
class TPicture {
 public:
  TBitmap* Bitmap() const { return bitmap_.get(); }
  void SetBitmap(std::unique_ptr<TBitmap> bitmap) { bitmap_ = std::move(bitmap); }

 private:
  std::unique_ptr<TBitmap> bitmap_;
};

class TImage : public TControl {
 public:
  TImage(TControl* parent, std::string name) : TControl(TControlKind::Image, parent, name) {}
  TPicture Picture;
  // The canvas of the picture's bitmap; the image must have one.
  TCanvas& Canvas() { return Picture.Bitmap()->Canvas(); }
  // Shows the bitmap on the screen at once.
  void Repaint();
};

// The window frame the layouts' outer sizes were designed around: 4 pixels of border on each
// side and a 23-pixel caption, so the plane's 508 by 527 holds exactly its 500 by 500. A
// backend gives a form's window a client area of its outer size less these.
inline constexpr int kFormFrameWidth = 8;
inline constexpr int kFormFrameHeight = 27;

class TForm : public TControl {
 public:
  explicit TForm(std::string name) : TControl(TControlKind::Form, nullptr, name) {}
  TNotifyEvent OnCreate;
};

}  // namespace platform
