// What a user types into the panel before pressing Start, for programs that fill it in for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ControlPanel.h"
#include "Parameters.h"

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
  // The parameter letters' values (--set).
  TParameterValues parameters = {};
  // The family Start draws instead of one curve (--family).
  std::optional<TSweep> family = {};
  // Equations kept under the current one, with the same values (--also).
  std::vector<std::string> also = {};
  // The equation and every kept one are relations (--relation, the plane's "Relations").
  bool relation = false;
};

// Sets the panel's boxes and check box to the inputs, as typing them would.
void TypeIntoPanel(const TPanelInputs& inputs, controlpanel::TControl_Panel& panel);

}  // namespace controlpanel
