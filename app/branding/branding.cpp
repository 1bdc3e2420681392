/*
 * Joins the version text from its parts; an empty version yields just "v".
 */
#include "app/branding/branding.h"

namespace sorvane::branding {

std::string version_label(std::string_view version, bool beta) {
    std::string label = "v" + std::string(version);
    if (beta) {
        label += " Beta";
    }
    return label;
}

} // namespace sorvane::branding
