// The daily update check and its notice.
#include "app/sorvane_app.h"

namespace sorvane {

void SorvaneApp::_check_for_updates() {
    // Starting the update checker and posting its notice to this window comes here.
}

} // namespace sorvane
