// The desktop application Sorvane.
#include "app/startup.h"

int main(int argc, char** argv) { return sorvane::run_application(argc, argv); }
