// What a user types into the panel before pressing Start, for programs that fill it in for them.
#pragma once

#include <string>

#include "ControlPanel.h"

namespace controlpanel {

// The five boxes and the check box of the panel, as a user would fill them in.
struct TPanelInputs {
  std::string equation{controlpanel::kDefaultEquation};
  std::string x1{controlpanel::kDefaultLow};
  std::string x2{controlpanel::kDefaultHigh};
  std::string y1{controlpanel::kDefaultLow};
  std::string y2{controlpanel::kDefaultHigh};
  bool axes = true;
  // Start draws faithfully (--faithful, the plane's "Faithful Drawing").
  bool faithful = false;
};

// Sets the panel's boxes and check box to the inputs, as typing them would.
void TypeIntoPanel(const TPanelInputs& inputs, controlpanel::TControl_Panel& panel);

}  // namespace controlpanel
