#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// The numbered list of presets an instance sees, its current preset and the operations on presets.
// Presets are numbered from 1 (factory entries first, then user presets); 0 means no current preset.
// The backend never touches parameters: loading hands a state block to a PresetTarget, saving asks a
// PresetSource for one. A state block is JUCE's binary XML form of one element.
class PresetBackend
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        // The list of presets (count, names or order) has changed.
        virtual void presetListChanged (PresetBackend& backend) = 0;

        // The current preset, as it is at the moment of delivery.
        virtual void currentPresetChanged (PresetBackend& backend, const juce::String& name, int index, bool modified) = 0;
    };

    class PresetSource
    {
    public:
        virtual ~PresetSource() = default;

        // The current state as a state block without preset information; empty when none could be made.
        virtual juce::MemoryBlock getPresetState() = 0;
    };

    class PresetTarget
    {
    public:
        virtual ~PresetTarget() = default;

        // Applies a state block the way a preset load does.
        virtual void setPresetState (const void* data, int size) = 0;
    };

    // Delivers the two notifications on the message thread; requests from other threads coalesce.
    class NotificationSender : private juce::AsyncUpdater
    {
    public:
        explicit NotificationSender (PresetBackend& owner);
        ~NotificationSender() override;

        void sendPresetListChanged();
        void sendCurrentPresetChanged();

    private:
        void handleAsyncUpdate() override;
        void deliverPresetListChanged();
        void deliverCurrentPresetChanged();

        PresetBackend& backend;
        std::atomic<bool> pendingPresetListChanged { false };
        std::atomic<bool> pendingCurrentPresetChanged { false };
    };

    // One value of the current preset. Host threads read it (program names, state saves) while the
    // message thread writes it, so every read and write takes the backend's lock: a reader never
    // sees a half-written string.
    template <typename Type>
    class CurrentValue
    {
    public:
        CurrentValue (const juce::CriticalSection& lockToUse, Type initialValue)
            : lock (lockToUse), value (std::move (initialValue))
        {
        }

        CurrentValue& operator= (const Type& newValue)
        {
            const juce::ScopedLock sl (lock);
            value = newValue;
            return *this;
        }

        CurrentValue& operator= (const CurrentValue& other) { return *this = other.get(); }

        Type get() const
        {
            const juce::ScopedLock sl (lock);
            return value;
        }

        operator Type() const { return get(); }

    private:
        friend class PresetBackend;

        const juce::CriticalSection& lock;
        Type value;
    };

    struct CurrentPreset
    {
        juce::String name;
        int index = 0;
        bool modified = false;
    };

    PresetBackend();
    virtual ~PresetBackend();

    virtual bool canLoad() const { return false; }
    virtual bool canSaveAs() const { return false; }
    virtual bool canModify() const { return false; }
    virtual bool canDelete() const { return false; }

    virtual int getNumPresets() const = 0;
    virtual bool isUserPreset (int number) const;
    virtual juce::String getPresetName (int number) const = 0;
    virtual bool loadPreset (int number);
    virtual bool renamePreset (int number, const juce::String& newName);

    // The number of the saved preset, 0 on failure, -1 when a factory preset has the name.
    virtual int saveAs (const juce::String& name, bool overwriteIfExists);
    virtual bool overwritePreset (int number, const juce::String& name);
    virtual bool deletePreset (int number);

    // Not null, once each.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Stores the three values and notifies when at least one differs (names compare exactly).
    void setCurrentPreset (const juce::String& name, int index, bool modified);

    // The three values read together.
    CurrentPreset getCurrentPreset() const;

    // Deliver at once on the message thread; from any other thread, later on the message thread.
    void notifyPresetListChanged();
    void notifyCurrentPresetChanged();

private:
    juce::CriticalSection currentPresetLock;
    NotificationSender notificationSender { *this };
    juce::Array<Listener*> listeners;

public:
    // Written directly by the owning processor, which then calls notifyCurrentPresetChanged.
    CurrentValue<bool> currentPresetModified { currentPresetLock, false };
    CurrentValue<juce::String> currentPresetName { currentPresetLock, {} };
    CurrentValue<int> currentPresetIndex { currentPresetLock, 0 };

private:
    JUCE_DECLARE_NON_COPYABLE (PresetBackend)
};
