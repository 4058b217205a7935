/*
 * Refreshes the seven view adapters in turn; the derived class must set every pointer first.
 */
#include "Panel/Adapters/PanelViewModels.h"

#include <initializer_list>

namespace tarnel {

void PanelViewModels::refreshAll() {
    for (ViewAdapter* adapter : std::initializer_list<ViewAdapter*>{
             panel_, idle_, hero_, active_, agentIdle_, agentActive_, options_}) {
        adapter->refresh();
    }
}

} // namespace tarnel
