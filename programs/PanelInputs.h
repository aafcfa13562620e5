// What a user types into the panel before pressing Start, for programs that fill it in for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ControlPanel.h"
#include "Parameters.h"

namespace controlpanel {

// The five boxes and the check box of the panel, and the modes of the plane's menu, as a user
// would set them.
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
  // The equation box and every kept curve hold relations (--relation), read in the relation
  // language; else classic equations.
  bool relations = false;
};

// Sets the panel's boxes, check box and modes to the inputs, as typing and ticking them would.
void TypeIntoPanel(const TPanelInputs& inputs, controlpanel::TControl_Panel& panel);

}  // namespace controlpanel
