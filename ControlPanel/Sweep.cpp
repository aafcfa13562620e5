// The sweep of one letter saved as an animated PNG.
#include "Parameters.h"

namespace controlpanel {

bool SaveSweep(const TSweep&, int, const std::string&, std::string& error,
               std::vector<std::string>&) {
  error = "saving a sweep is not available yet";
  return false;
}

}  // namespace controlpanel
