// The error box: modal for the whole application, captioned "Error", with the error icon, the
// text and one OK button, centred on the screen with its frame.
#pragma once

class QString;

namespace platform::qt {

// Shows the box and returns when the user has closed it.
void ShowErrorBox(const QString& text);

}  // namespace platform::qt
