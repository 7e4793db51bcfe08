/*
 * Builds the logo and the about box content once and shares them among the holders of the returned
 * pointer. The object is created on the first request, freed with its last owner and built anew on
 * the next request.
 */
#include "editor/resources/SurroundReverbGuiResources.h"

#include "editor/resources/TintImage.h"
#include "foundation/gui/Palette.h"

#include <QuentaBinaryData.h>

#include <ctime>

namespace
{
const char* const legalNotice =
    "This program is free software: you can redistribute it and/or modify it under the terms of the GNU "
    "General Public License as published by the Free Software Foundation, either version 3 of the License, "
    "or (at your option) any later version. It is distributed WITHOUT ANY WARRANTY; without even the implied "
    "warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.";

ScaledImage makeLogo()
{
    // The cache may hand the same image to other users; tintImage() works on a copy and leaves it
    // unchanged.
    const auto png = juce::ImageCache::getFromMemory (QuentaBinaryData::QuentaLogo_png, QuentaBinaryData::QuentaLogo_pngSize);
    return { 2.0f, tintImage (png, juce::Colour (Palette::accent)) };
}

AboutPopupSettings makeAboutSettings (const ScaledImage& logo)
{
    AboutPopupSettings s;
    s.logo = logo;
    s.ownership = SurroundReverbGuiResources::ownershipLine (SurroundReverbGuiResources::currentLocalYear());
    // Translated when the object is built, so a later change of language shows only after a
    // rebuild.
    s.notice = TRANS (legalNotice);
    return s;
}
} // namespace

// aboutSettings copies logo, so logo must stay declared first in the class.
SurroundReverbGuiResources::SurroundReverbGuiResources()
    : logo (makeLogo()),
      aboutSettings (makeAboutSettings (logo))
{
}

std::shared_ptr<const SurroundReverbGuiResources> SurroundReverbGuiResources::getSharedInstance()
{
    // A weak pointer, so this static does not keep the images alive by itself.
    static std::weak_ptr<const SurroundReverbGuiResources> instance;

    if (auto living = instance.lock())
        return living;

    auto created = std::make_shared<const SurroundReverbGuiResources>();
    instance = created;
    return created;
}

juce::String SurroundReverbGuiResources::ownershipLine (int year)
{
    // The sign is two bytes in UTF-8, so the encoding is stated explicitly.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + juce::String (year) + " " + QUENTA_COMPANY_NAME;
}

int SurroundReverbGuiResources::currentLocalYear()
{
    const std::time_t now = std::time (nullptr);
    std::tm local {};

#if JUCE_WINDOWS
    // The two platform functions take their arguments in opposite order and report failure
    // differently: nonzero here, null below.
    if (now == (std::time_t) -1 || localtime_s (&local, &now) != 0)
        return 1900;
#else
    if (now == (std::time_t) -1 || localtime_r (&now, &local) == nullptr)
        return 1900;
#endif

    // tm_year counts from 1900, so 124 means 2024.
    return local.tm_year + 1900;
}
