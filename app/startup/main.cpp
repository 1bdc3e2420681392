// The desktop application Sorvane.
#include "app/startup/startup.h"

int main(int argc, char** argv) {
    return sorvane::run_application(argc, argv);
}
