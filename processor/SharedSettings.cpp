#include "processor/SharedSettings.h"

#include "foundation/TextFiles.h"
#include "processor/SharedSettingsLock.h"
#include "processor/SharedSettingsVersioningController.h"

#if ! JUCE_WINDOWS
#include <cstdio>
#endif

namespace
{
const juce::Identifier treeType ("SharedSettingsValueTree");

// The settings folder is made before the lock, whose file lies beside the settings on Linux.
juce::File withFolder (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    return file;
}

// Writes text beside target and swaps it in with one rename, so that a reader sees the old file or
// the new one, never a part. A folder in the file's place is left alone.
bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        out << text;
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

#if JUCE_WINDOWS
    return temporary.getFile().replaceFileIn (target);
#else
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}
} // namespace

class SharedSettings::Pimpl : public juce::ValueTree::Listener
{
public:
    explicit Pimpl (const juce::File& file)
        : settingsFile (withFolder (file)),
          lock (settingsFile.getFullPathName() + "_Lock"),
          versioningController (settingsFile.getFullPathName().replaceCharacter ('\\', '/'), lock, [this] { return load(); }),
          tree (treeType)
    {
        load();
        tree.addListener (this);
        versioningController.onPoll = [this] {
            if (savePending)
                save();
        };
    }

    ~Pimpl() override
    {
        tree.removeListener (this);
    }

    /** Copies the file's settings into the tree. A file that is missing, unreadable or not ours
        leaves the tree as it is: another process may be about to replace it. */
    bool load()
    {
        // A change not yet written must not be replaced by the file's older settings.
        if (savePending)
            return false;

        const SharedSettingsLock::ScopedLockType scopedLock (lock);

        if (! scopedLock.isLocked())
            return false;

        fileUnreadable = false;

        if (! settingsFile.exists())
            return false;

        juce::String text;
        const auto xml = settingsFile.existsAsFile() && loadTextFile (settingsFile, text) && isSafeXmlText (text)
                             ? juce::parseXML (text)
                             : nullptr;

        if (xml == nullptr || ! xml->hasTagName (treeType.toString()))
        {
            fileUnreadable = true;
            versioningController.requestReload();
            return false;
        }

        const juce::ScopedValueSetter<bool> whileLoading (loading, true);
        tree.copyPropertiesFrom (juce::ValueTree::fromXml (*xml), nullptr);
        return true;
    }

    bool save()
    {
        // Bounded, as it runs on the message thread: when another holder keeps the lock, the
        // change stays in memory and is written on the next change or poll.
        const SharedSettingsLock::ScopedLockType scopedLock (lock, saveLockTimeOutMs);

        if (! scopedLock.isLocked())
        {
            savePending = true;
            return false;
        }

        savePending = false;

        // A failed write is not reported: the next change writes the whole tree again.
        if (const auto xml = tree.createXml())
            if (replaceFileAtomically (settingsFile, xml->toString()))
                fileUnreadable = false;

        versioningController.noteSave();
        return true;
    }

    void setDefault (const juce::Identifier& property, const juce::var& value)
    {
        if (tree.hasProperty (property))
            return;

        const juce::ScopedValueSetter<bool> whileLoading (loading, loading || fileUnreadable);
        tree.setProperty (property, value, nullptr);
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed(); }
    void valueTreeParentChanged (juce::ValueTree&) override { changed(); }
    void valueTreeRedirected (juce::ValueTree&) override { changed(); }

    juce::File settingsFile;
    SharedSettingsLock lock;
    SharedSettingsVersioningController versioningController;
    juce::ValueTree tree;
    static constexpr int saveLockTimeOutMs = 50;
    bool loading = false;
    bool savePending = false;    // a change waits for the lock
    bool fileUnreadable = false; // the last load found a file it could not use

private:
    void changed()
    {
        if (! loading)
            save();
    }
};

SharedSettings::SharedSettings (const juce::File& settingsFile)
    : pimpl (std::make_unique<Pimpl> (settingsFile))
{
}

SharedSettings::~SharedSettings() = default;

juce::ValueTree SharedSettings::getValueTree() const
{
    return pimpl->tree;
}

void SharedSettings::setDefault (const juce::Identifier& property, const juce::var& value)
{
    pimpl->setDefault (property, value);
}
