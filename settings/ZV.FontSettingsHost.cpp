/*
 * Keeps one unowned host pointer, null until registration sets it.
 */
#include "ZV.FontSettingsHost.h"

namespace zv {

namespace {
IzvFontSettingsHost* GHost = nullptr;
}  // namespace

void RegisterFontSettingsHost(IzvFontSettingsHost* Host) { GHost = Host; }

IzvFontSettingsHost* FontSettingsHost() { return GHost; }

}  // namespace zv
