/*
 * Plays a themed desktop event sound through libcanberra and supplies the program's alert sound
 * through make_alert_sound(). One libcanberra context is kept from construction to destruction,
 * and play() reads the desktop's settings afresh before handing the event and the theme to it.
 * When the context could not be created or event sounds are off, play() returns without a sound or
 * a message.
 */
#include "platform/canberra_alert_sound.h"

#include "platform/coalesced_alert_sound.h"

#include <canberra.h>
#include <gio/gio.h>

namespace sorvane {

DesktopSoundSettings desktop_sound_settings() {
    DesktopSoundSettings result;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // Looked up first: asking GSettings for a schema that is not installed aborts.
    GSettingsSchema* schema = source != nullptr
                                  ? g_settings_schema_source_lookup(source, "org.gnome.desktop.sound", TRUE)
                                  : nullptr;
    if (schema == nullptr) {
        return result;
    }
    // Both keys are checked before either is read, because GSettings also aborts on a key its
    // schema lacks; with one missing, the defaults stand.
    if (g_settings_schema_has_key(schema, "event-sounds") &&
        g_settings_schema_has_key(schema, "theme-name")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        result.event_sounds = g_settings_get_boolean(settings, "event-sounds") != FALSE;
        gchar* theme = g_settings_get_string(settings, "theme-name");
        // An empty theme name keeps the default "freedesktop".
        if (theme != nullptr && *theme != '\0') {
            result.theme = theme;
        }
        g_free(theme);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return result;
}

CanberraAlertSound::CanberraAlertSound() {
    if (ca_context_create(&context_) != CA_SUCCESS) {
        // A null context marks the failure: play() then does nothing and the destructor has
        // nothing to destroy.
        context_ = nullptr;
        return;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "소르바네", CA_PROP_APPLICATION_ID,
                            "app.sorvane.Sorvane", CA_PROP_APPLICATION_ICON_NAME, "app.sorvane.Sorvane",
                            nullptr);
}

CanberraAlertSound::~CanberraAlertSound() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
    }
}

void CanberraAlertSound::play() {
    if (context_ == nullptr) {
        return;
    }
    const DesktopSoundSettings settings = desktop_sound_settings();
    if (!settings.event_sounds) {
        return;
    }
    // Asynchronous: libcanberra's back end plays it; no sound server means no sound.
    ca_context_play(context_, 0, CA_PROP_EVENT_ID, kEventId, CA_PROP_EVENT_DESCRIPTION, "변환 알림",
                    CA_PROP_CANBERRA_XDG_THEME_NAME, settings.theme.c_str(), nullptr);
}

std::unique_ptr<AlertSound> make_alert_sound() {
    return std::make_unique<CoalescedAlertSound>(std::make_unique<CanberraAlertSound>());
}

} // namespace sorvane
