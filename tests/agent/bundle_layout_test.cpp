// The one rule for packaged and development builds, and the paths it leads to.
#include "shared/bundle_layout.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(BundleLayout, PackagedMeansContentsMacOSInsideAnAppFolder) {
    struct Case {
        const char* executable;
        bool packaged;
    };
    // The rejected paths each break one part of the rule: no .app ending, nothing before .app, a
    // folder other than MacOS, .APP in capitals (the match is case-sensitive), or no folders at
    // all.
    for (const Case& c : {
             Case{"/Applications/Sorvane.app/Contents/MacOS/Sorvane", true},
             Case{"/Users/kim/.Trash/Sorvane 2.app/Contents/MacOS/Sorvane-Helper", true},
             Case{"/work/build/Sorvane.app/Contents/MacOS/sorvane-agent", true},
             Case{"/work/build/bin/Sorvane-Helper", false},
             Case{"/work/dist/Sorvane-Helper", false},
             Case{"/Applications/Sorvane/Contents/MacOS/Sorvane", false},
             Case{"/Applications/.app/Contents/MacOS/Sorvane", false},
             Case{"/Applications/Sorvane.app/Contents/Resources/Sorvane", false},
             Case{"/Applications/Sorvane.APP/Contents/MacOS/Sorvane", false},
             Case{"Sorvane-Helper", false},
             Case{"", false},
         }) {
        EXPECT_EQ(is_packaged_executable(c.executable), c.packaged) << c.executable;
    }
}

TEST(BundleLayout, PathsInsideTheBundle) {
    const std::string executable = "/Applications/Sorvane.app/Contents/MacOS/Sorvane";
    EXPECT_EQ(bundle_path_of(executable), "/Applications/Sorvane.app");
    EXPECT_EQ(helper_path_for(executable), "/Applications/Sorvane.app/Contents/MacOS/Sorvane-Helper");
    EXPECT_EQ(resource_base_for_program_folder("/Applications/Sorvane.app/Contents/MacOS"),
              "/Applications/Sorvane.app/Contents/Resources");
}

TEST(BundleLayout, DevelopmentBuildUsesTheProjectRoot) {
    const std::string executable = "/somewhere/build/bin/sorvane-agent";
    EXPECT_EQ(helper_path_for(executable), project_root() + "/dist/Sorvane-Helper");
    EXPECT_EQ(resource_base_for_program_folder("/somewhere/build/bin"), project_root());
    EXPECT_FALSE(project_root().empty());
}

TEST(BundleLayout, BundlePathIsLexicalEvenForAGoneBundle) {
    // The path is worked out from the text alone, so a helper whose bundle was deleted or moved to
    // the Trash can still name it.
    EXPECT_EQ(bundle_path_of("/nowhere/Gone.app/Contents/MacOS/Sorvane-Helper"), "/nowhere/Gone.app");
    EXPECT_EQ(bundle_path_of("/Users/kim/.Trash/Sorvane.app/Contents/MacOS/Sorvane-Helper"),
              "/Users/kim/.Trash/Sorvane.app");
}

} // namespace
} // namespace sorvane
