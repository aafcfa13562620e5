/*
 * Fills the panel from a set of inputs without pressing Start, so nothing is drawn here.
 */
#include "PanelInputs.h"

#include "Application.h"
#include "RelationMode.h"

namespace controlpanel {

void TypeIntoPanel(const TPanelInputs& inputs, controlpanel::TControl_Panel& panel) {
  panel.EditRov.SetText(inputs.equation);
  panel.EditX1.SetText(inputs.x1);
  panel.EditX2.SetText(inputs.x2);
  panel.EditY1.SetText(inputs.y1);
  panel.EditY2.SetText(inputs.y2);
  panel.CheckBox1.SetChecked(inputs.axes);
  panel.Faithful = inputs.faithful;
  panel.Relations = inputs.relations;
  panel.Parameters = inputs.parameters;
  panel.Family = inputs.family;
  // Emptied first, so a second call leaves just its own kept curves instead of adding to the
  // earlier ones.
  panel.Kept.clear();
  for (const std::string& equation : inputs.also)
    panel.Kept.push_back(
        {.equation = equation, .values = inputs.parameters, .relation = inputs.relations});
  // Without an application there is no backend to tell, yet panel.Faithful above is set either
  // way.
  if (platform::Application != nullptr)
    platform::Application->Backend().ShowFaithfulMode(inputs.faithful);
  platform::ShowRelationMode(panel.StaticText1, inputs.relations);
}

}  // namespace controlpanel
