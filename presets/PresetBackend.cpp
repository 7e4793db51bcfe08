/*
 * Holds the name, number and modified flag of the current preset and tells listeners when these or
 * the preset list change. A change reported on the message thread is delivered before the call
 * returns; one from another thread sets a flag and is delivered later by an async update. The
 * preset operations here only report failure, so a derived backend overrides just those it
 * supports.
 */
#include "presets/PresetBackend.h"

namespace
{
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

//==============================================================================
PresetBackend::NotificationSender::NotificationSender (PresetBackend& owner)
    : backend (owner)
{
}

PresetBackend::NotificationSender::~NotificationSender()
{
    cancelPendingUpdate();
}

void PresetBackend::NotificationSender::sendPresetListChanged()
{
    if (isMessageThread())
    {
        deliverPresetListChanged();
        return;
    }

    // Set before the trigger, or the update could run and find nothing pending. Several changes
    // ahead of that update end in one delivery.
    pendingPresetListChanged.store (true);
    triggerAsyncUpdate();
}

void PresetBackend::NotificationSender::sendCurrentPresetChanged()
{
    if (isMessageThread())
    {
        deliverCurrentPresetChanged();
        return;
    }

    pendingCurrentPresetChanged.store (true);
    triggerAsyncUpdate();
}

void PresetBackend::NotificationSender::handleAsyncUpdate()
{
    if (pendingPresetListChanged.load())
        deliverPresetListChanged();

    if (pendingCurrentPresetChanged.load())
        deliverCurrentPresetChanged();
}

// Last listener first; the position is clamped before each call, so a listener may remove
// itself (or others) from inside its callback.
void PresetBackend::NotificationSender::deliverPresetListChanged()
{
    // Cleared before the calls, so that a change reported by another thread meanwhile is delivered
    // again. A direct delivery also settles one that was still pending.
    pendingPresetListChanged.store (false);
    auto& list = backend.listeners;

    for (int i = list.size() - 1;; --i)
    {
        // If the last of three listeners removes itself and the one before it, the size falls to 1
        // and i goes from 1 to 0. An emptied list gives -1 and ends the loop.
        i = juce::jmin (i, list.size() - 1);

        if (i < 0)
            break;

        list.getUnchecked (i)->presetListChanged (backend);
    }
}

void PresetBackend::NotificationSender::deliverCurrentPresetChanged()
{
    pendingCurrentPresetChanged.store (false);
    auto& list = backend.listeners;

    for (int i = list.size() - 1;; --i)
    {
        i = juce::jmin (i, list.size() - 1);

        if (i < 0)
            break;

        // The values at the moment of delivery, read together.
        const auto current = backend.getCurrentPreset();
        list.getUnchecked (i)->currentPresetChanged (backend, current.name, current.index, current.modified);
    }
}

//==============================================================================
PresetBackend::PresetBackend() = default;

PresetBackend::~PresetBackend() = default;

bool PresetBackend::isUserPreset (int) const { return false; }
bool PresetBackend::loadPreset (int) { return false; }
bool PresetBackend::renamePreset (int, const juce::String&) { return false; }
int PresetBackend::saveAs (const juce::String&, bool) { return 0; }
bool PresetBackend::overwritePreset (int, const juce::String&) { return false; }
bool PresetBackend::deletePreset (int) { return false; }

void PresetBackend::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void PresetBackend::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void PresetBackend::setCurrentPreset (const juce::String& name, int index, bool modified)
{
    {
        const juce::ScopedLock sl (currentPresetLock);

        // Setting the same three values again notifies nobody.
        if (currentPresetName.value == name && currentPresetIndex.value == index && currentPresetModified.value == modified)
            return;

        currentPresetName.value = name;
        currentPresetIndex.value = index;
        currentPresetModified.value = modified;
    }

    // Called after the lock is released: listeners may run inside this call, and other threads
    // would have to wait for them to get the lock.
    notifyCurrentPresetChanged();
}

PresetBackend::CurrentPreset PresetBackend::getCurrentPreset() const
{
    // One lock covers all three values, so a name is not paired with the number or flag of another
    // preset.
    const juce::ScopedLock sl (currentPresetLock);
    return { currentPresetName.value, currentPresetIndex.value, currentPresetModified.value };
}

void PresetBackend::notifyPresetListChanged()
{
    notificationSender.sendPresetListChanged();
}

void PresetBackend::notifyCurrentPresetChanged()
{
    notificationSender.sendCurrentPresetChanged();
}
