/*
 * Keeps a list of presets in memory in step with one XML file per preset below a folder. A rescan
 * reads the files into a new list and swaps it in, while adding, overwriting and removing change
 * the file first and the list only once that has worked. Names and files are converted into each
 * other by makeFileForName and nameForFile, and a new path must lie inside the folder before
 * anything is written. The list lock is re-entrant, which lets the editing methods call one
 * another while holding it.
 */
#include "presets/XmlUserPresetDatabase.h"

#include "foundation/Constants.h"
#include "foundation/TextFiles.h"
#include "presets/XmlFactoryPresetDatabase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <set>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

const juce::String XmlUserPresetDatabase::errorLogHeader { "Preset file(s) parsing errors:" };

namespace
{
const juce::String crlf { "\r\n" };

// What identifies a folder however it is reached, so that a link back to a folder being
// scanned is not followed again.
juce::String folderIdentity (const juce::File& directory)
{
#if JUCE_WINDOWS
    auto resolved = directory;

    // Follows a chain of links to its end; the limit of 64 steps ends the loop when links point at
    // each other.
    for (int i = 0; i < 64 && resolved.isSymbolicLink(); ++i)
        resolved = resolved.getLinkedTarget();

    return resolved.getFullPathName().toLowerCase();
#else
    // stat follows links, so a link and its target give the same device and inode pair. If it
    // fails, the path itself serves as the identity.
    struct stat info;

    if (stat (directory.getFullPathName().toRawUTF8(), &info) != 0)
        return directory.getFullPathName();

    return juce::String ((juce::int64) info.st_dev) + ":" + juce::String ((juce::int64) info.st_ino);
#endif
}

// Depth first, in the order the file system lists each folder; hidden files included.
void collectPresetFiles (const juce::File& directory, const juce::String& extension, std::set<juce::String>& visitedFolders,
                         juce::Array<juce::File>& files)
{
    // The insertion fails for a folder seen before. This ends the recursion on link loops and also
    // keeps a folder reachable by two paths from being listed twice.
    if (! visitedFolders.insert (folderIdentity (directory)).second)
        return;

    // The iterator is not recursive; the recursion is done here so that each folder passes the
    // identity check first.
    for (const auto& entry : juce::RangedDirectoryIterator (directory, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();

        if (entry.isDirectory())
            collectPresetFiles (file, extension, visitedFolders, files);
        else if (file.getFileName().endsWithIgnoreCase (extension))
            files.add (file);
    }
}

bool isSameFolder (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

bool liesInsideIgnoringCase (const juce::File& inner, const juce::File& outer)
{
    // The trailing separator keeps siblings apart: "/P/Halls" is not inside "/P/Hall", although
    // the text starts the same. A folder does not count as inside itself.
    return inner.getFullPathName().startsWithIgnoreCase (juce::File::addTrailingSeparator (outer.getFullPathName()));
}

// The characters no preset file name may hold (those juce::File::createLegalPathName removes).
juce::String withoutIllegalCharacters (const juce::String& text)
{
    return text.removeCharacters ("\"#@,;:<>*^|?");
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Sizes are compared first, and memcmp is skipped for two empty blocks, whose data pointers
    // may be null.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace

XmlUserPresetDatabase::XmlUserPresetDatabase (const juce::String& ownerId, const juce::File& presetFolder, const juce::String& fileExtension)
    : owner (ownerId), extension (fileExtension)
{
    // The result is not checked: when the folder cannot be used, the object starts with no folder
    // and an empty list.
    setFolder (presetFolder);
}

bool XmlUserPresetDatabase::setFolder (const juce::File& newFolder)
{
    if (newFolder.getFullPathName().isEmpty())
        return false;

    {
        // Cleared before the checks below, so that a failure in them leaves no folder set. The
        // lock is released again before the file system is touched.
        const juce::ScopedLock sl (listLock);
        folder.clear();
    }

    if (newFolder.exists() && ! newFolder.isDirectory())
        return false;

    if (! newFolder.exists() && ! newFolder.createDirectory().wasOk())
        return false;

    {
        const juce::ScopedLock sl (listLock);
        folder = newFolder.getFullPathName();
    }

    // Runs after the new folder is stored, because the rescan reads it through getFolder and
    // nameForFile.
    rescan();
    return true;
}

juce::File XmlUserPresetDatabase::getFolder() const
{
    const juce::ScopedLock sl (listLock);
    return folder.isEmpty() ? juce::File() : juce::File (folder);
}

void XmlUserPresetDatabase::reload()
{
    rescan();
}

int XmlUserPresetDatabase::getNumPresets() const
{
    const juce::ScopedLock sl (listLock);
    return (int) presets.size();
}

int XmlUserPresetDatabase::indexOf (const juce::String& name) const
{
    const juce::ScopedLock sl (listLock);

    // The comparison is exact, including letter case; the first match wins.
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name)
            return (int) i;

    return -1;
}

juce::String XmlUserPresetDatabase::getPresetName (int position) const
{
    const juce::ScopedLock sl (listLock);
    return isValidPosition (position) ? presets[(size_t) position].name : juce::String();
}

bool XmlUserPresetDatabase::loadPreset (int position, PresetBackend::PresetTarget& target) const
{
    juce::MemoryBlock state;

    {
        const juce::ScopedLock sl (listLock);

        if (! isValidPosition (position))
            return false;

        // A copy, so that the block handed out below stays intact if the list changes once the
        // lock is released.
        state = presets[(size_t) position].state;
    }

    // Outside the lock: the target may well ask the backend for names.
    target.setPresetState (state.getData(), (int) state.getSize());
    return true;
}

bool XmlUserPresetDatabase::captureState (juce::MemoryBlock& out, PresetBackend::PresetSource& source) const
{
    auto state = source.getPresetState();

    // An empty block means that the source could not provide a state; out is then left untouched.
    if (state.isEmpty())
        return false;

    out = std::move (state);
    return true;
}

//==============================================================================
void XmlUserPresetDatabase::rescan()
{
    // All reading and parsing goes into local variables without holding the lock across it. Other
    // threads keep seeing the old list until the swap at the end, and never a half-filled one.
    // With no folder set, the result is an empty list.
    const auto root = getFolder();
    std::vector<Preset> found;
    juce::StringArray errors;

    if (root != juce::File())
    {
        std::set<juce::String> visitedFolders;
        juce::Array<juce::File> files;
        collectPresetFiles (root, extension, visitedFolders, files);

        for (const auto& file : files)
        {
            const auto fileName = file.getFileName();

            // Tested before reading, so that an empty file gets its own message instead of the one
            // for text that is not XML.
            if (file.getSize() == 0)
            {
                errors.add ("-> File \"" + fileName + "\" is empty!");
                continue;
            }

            juce::String text;
            if (! loadTextFile (file, text) || ! isSafeXmlText (text))
            {
                errors.add ("-> File \"" + fileName + "\" is no XML file!");
                continue;
            }

            // From the text: a DOCTYPE in the file must not pull other files into the document.
            juce::XmlDocument document (text);
            const auto xml = document.getDocumentElement();

            if (xml == nullptr)
            {
                const auto error = document.getLastParseError();
                errors.add (error.isEmpty() ? "-> File \"" + fileName + "\" is no XML file!"
                                            : "-> File \"" + fileName + "\" had parsing errors: " + error);
                continue;
            }

            // A valid file has a "Preset" root with an owner attribute and exactly one child
            // element, which is the state.
            const auto* state = XmlFactoryPresetDatabase::getOnlyChildElement (*xml);

            if (! xml->hasTagName ("Preset") || ! xml->hasAttribute ("owner") || state == nullptr)
            {
                errors.add ("-> File \"" + fileName + "\" contains no valid preset XML data!");
                continue;
            }

            Preset record;
            // Just the inner element is kept as the state block; the "Preset" wrapper is made
            // again by writePresetFile when the preset is saved.
            writeXmlChunk (*state, record.state);
            record.owner = xml->getStringAttribute ("owner");
            record.file = file;
            record.name = nameForFile (file);

            // Presets of another owner are reported and left out of the list; their files stay as
            // they are.
            if (record.owner != owner)
            {
                errors.add ("-> File \"" + fileName + "\" is not compatible with plugin ID \"" + owner + "\"!");
                continue;
            }

            found.push_back (std::move (record));
        }

        if (! errors.isEmpty())
        {
            // All messages of one scan are appended as a single block, so blocks from earlier
            // scans remain in the file. The null line-ending argument makes JUCE write the text's
            // own line endings unchanged.
            const auto block = errorLogHeader + crlf + crlf + errors.joinIntoString (crlf);
            root.getChildFile (presetErrorLogFileName).appendText (block, false, false, nullptr);
        }
    }

    if (! found.empty())
        found = sortedByFolder (std::move (found));

    // From here to the end of the method the lock is held, which is just the time needed to
    // exchange the lists.
    const juce::ScopedLock sl (listLock);
    presets = std::move (found);
}

// Presets grouped by folder, each group sorted by name ignoring case; a folder comes before the
// folders that contain it, so presets without a category come last.
std::vector<XmlUserPresetDatabase::Preset> XmlUserPresetDatabase::sortedByFolder (std::vector<Preset> list) const
{
    // The distinct parent folders, in the order in which the presets first mention them.
    std::vector<juce::File> collected;

    for (const auto& preset : list)
    {
        const auto parent = preset.file.getParentDirectory();

        if (std::none_of (collected.begin(), collected.end(), [&] (const juce::File& f) { return isSameFolder (f, parent); }))
            collected.push_back (parent);
    }

    std::vector<juce::File> ordered;

    for (const auto& next : collected)
    {
        // A folder inside the current first one goes in front of it. With P, P/A and P/A/B
        // arriving in this order, the list grows from P to P/A, P and then to P/A/B, P/A, P.
        if (! ordered.empty() && liesInsideIgnoringCase (next, ordered.front()))
        {
            ordered.insert (ordered.begin(), next);
            continue;
        }

        ordered.push_back (next);

        // A folder added at the end moves forward past each direct predecessor that contains it.
        // If P/C follows in the example above, it passes P and stops behind P/A, giving P/A/B,
        // P/A, P/C, P.
        for (auto i = ordered.size() - 1; i > 0 && liesInsideIgnoringCase (ordered[i], ordered[i - 1]); --i)
            std::swap (ordered[i], ordered[i - 1]);
    }

    std::vector<Preset> result;
    result.reserve (list.size());
    // Marks the entries already moved into the result, so that a moved-from preset is not looked
    // at again.
    std::vector<bool> taken (list.size(), false);

    for (const auto& directory : ordered)
    {
        const auto groupStart = result.size();

        for (size_t i = 0; i < list.size(); ++i)
        {
            if (! taken[i] && isSameFolder (list[i].file.getParentDirectory(), directory))
            {
                taken[i] = true;
                result.push_back (std::move (list[i]));
            }
        }

        // Sorts only the group just appended; groupStart protects the order of the folders before
        // it. Names that differ only in letter case keep their scan order.
        std::stable_sort (result.begin() + (std::ptrdiff_t) groupStart, result.end(), [] (const Preset& a, const Preset& b) {
            return a.name.toLowerCase().compare (b.name.toLowerCase()) < 0;
        });
    }

    return result;
}

//==============================================================================
juce::String XmlUserPresetDatabase::nameForFile (const juce::File& file) const
{
    // Strips the folder and the extension, both ignoring case, and turns path separators into
    // category separators. With the folder "/P" and the extension ".x", "/P/Halls/Big.x" becomes
    // "/Halls/Big" and finally "Halls\Big", once the loop below has removed the leading separator.
    auto name = file.getFullPathName().replace (folder, {}, true).replace (extension, {}, true);
    name = name.replace (juce::File::getSeparatorString(), presetCategorySeparator);

    while (name.startsWith (presetCategorySeparator))
        name = name.substring (presetCategorySeparator.length());

    return name;
}

bool XmlUserPresetDatabase::isInsideFolder (const juce::File& file) const
{
    return folder.isNotEmpty() && file.isAChildOf (juce::File (folder));
}

juce::File XmlUserPresetDatabase::makeFileForName (const juce::String& name, juce::String& changedName) const
{
    // Without a folder the result is an empty file, which the callers then reject through
    // isInsideFolder.
    if (folder.isEmpty())
        return {};

    auto relative = name.replace (presetCategorySeparator, juce::File::getSeparatorString());
    // The extension may be configured with or without its dot; "x" and ".x" both give "Big.x".
    relative += (extension.startsWith (".") ? extension : "." + extension);

    // Only the name's part is made legal: the folder's own path is whatever the system gave us.
    auto path = juce::File::addTrailingSeparator (folder) + withoutIllegalCharacters (relative);
    // Limits the full path, folder included, to 1024 characters.
    path = path.substring (0, 1024);

    const juce::File file (path);
    const auto adopted = adoptFolderCase (file);

    // The name shown must match the one a rescan would derive, so it is taken from the adopted
    // path. Otherwise changedName keeps the value the caller put in.
    if (adopted != file)
        changedName = nameForFile (adopted);

    return adopted;
}

// Category folders are matched ignoring case, as on a file system that ignores it: "halls\X"
// goes into an existing folder "Halls".
juce::File XmlUserPresetDatabase::adoptFolderCase (const juce::File& file) const
{
    const juce::File root (folder);
    const auto parent = file.getParentDirectory();

    // A preset directly in the root has no category folder to match, and a path outside the root
    // is returned unchanged for the caller to refuse.
    if (parent == root || ! parent.isAChildOf (root))
        return file;

    auto current = root;

    // Walks down from the root one category at a time, so that each level is looked up in the
    // folder adopted for the level above it.
    for (const auto& part : juce::StringArray::fromTokens (parent.getRelativePathFrom (root), juce::File::getSeparatorString(), {}))
    {
        auto next = current.getChildFile (part);

        // An exact match is preferred, and siblings are searched only without one. If none fits,
        // the part stays as typed; below a folder that does not exist yet, there is nothing to
        // search.
        if (! next.isDirectory() && current.isDirectory())
            for (const auto& sibling : current.findChildFiles (juce::File::findDirectories, false, "*"))
                if (sibling.getFileName().equalsIgnoreCase (part))
                    next = sibling;

        current = next;
    }

    return current.getChildFile (file.getFileName());
}

bool XmlUserPresetDatabase::writePresetFile (const Preset& record, bool overwrite) const
{
    // With overwrite false an existing file is left alone and the call fails, which is how
    // addPreset avoids replacing a preset it does not know of.
    if (record.file.existsAsFile() && ! overwrite)
        return false;

    juce::XmlElement xml ("Preset");
    xml.setAttribute ("owner", record.owner);

    if (auto state = parseXmlChunk (record.state.getData(), record.state.getSize()))
        xml.addChildElement (state.release());

    // Creating the file creates missing category folders.
    const auto created = ! record.file.exists();

    // The flag remembers whether this call made the file, because only then may a failed write
    // remove it again.
    if (created && ! record.file.create().wasOk())
        return false;

    if (xml.writeTo (record.file))
        return true;

    if (created)
        record.file.deleteFile();

    return false;
}

void XmlUserPresetDatabase::removeFolderIfEmpty (const juce::File& file) const
{
    // Usually called with a file that has just been deleted. That is no directory, so its parent
    // is the one examined.
    const auto directory = file.isDirectory() ? file : file.getParentDirectory();

    // Restricts the deletion to the preset folder and what lies below it.
    if (directory != juce::File (folder) && ! isInsideFolder (directory))
        return;

    if (directory.getNumberOfChildFiles (juce::File::findDirectories) > 0)
        return;

    // Both counts must be zero, so a folder with sub-folders or with files of another kind stays.
    // Only this one level is removed, not a parent that becomes empty through it.
    if (directory.getNumberOfChildFiles (juce::File::findFiles) == 0)
        directory.deleteFile();
}

//==============================================================================
int XmlUserPresetDatabase::addPreset (const juce::MemoryBlock& state, const juce::String& name)
{
    // Held through the file write, so the file and its list entry change as one step for other
    // users of this object.
    const juce::ScopedLock sl (listLock);

    // Such names are refused before a path is built from them; the check on the resulting file
    // follows separately.
    if (state.isEmpty() || name.isEmpty() || name.contains (relativePathMarker))
        return -1;

    auto recordName = name;
    const auto file = makeFileForName (name, recordName);

    if (! isInsideFolder (file))
        return -1;

    Preset record { file, owner, recordName, state };

    if (! writePresetFile (record, false))
        return -1;

    // Appended without sorting, so existing positions stay valid and the new one is the last. The
    // sorted place comes with the next rescan.
    presets.push_back (std::move (record));
    return (int) presets.size() - 1;
}

bool XmlUserPresetDatabase::overwritePreset (int position, const juce::MemoryBlock& state, const juce::String& name)
{
    const juce::ScopedLock sl (listLock);

    if (! isValidPosition (position) || state.isEmpty() || name.isEmpty() || name.contains (relativePathMarker))
        return false;

    auto recordName = name;
    auto file = makeFileForName (name, recordName);

    if (! isInsideFolder (file))
        return false;

    const auto& old = presets[(size_t) position];
    // Compared ignoring case: "Big" to "big" counts as the same file, "Big" to "Large" as a
    // rename.
    const auto changed = ! file.getFullPathName().equalsIgnoreCase (old.file.getFullPathName());

    if (changed)
    {
        // A new name in the same folder keeps that folder as it is spelt on disk.
        if (isSameFolder (file.getParentDirectory(), old.file.getParentDirectory()))
        {
            file = old.file.getParentDirectory().getChildFile (file.getFileName());
            recordName = nameForFile (file);
        }

        // Another preset is never overwritten.
        if (file.existsAsFile())
            return false;
    }
    else
    {
        // The same name with the same state leaves nothing to write, and the result is false.
        if (sameBytes (state, old.state))
            return false;

        // A change of letter case alone does not rename.
        file = old.file;
        recordName = old.name;
    }

    Preset record { file, owner, recordName, state };

    // The new file is written before the old one is deleted, so a failed write leaves the old
    // preset on disk and in the list.
    if (! writePresetFile (record, true))
        return false;

    if (changed)
    {
        old.file.deleteFile();
        removeFolderIfEmpty (old.file);
    }

    // The preset keeps its position even under a new name; old refers to this element and must not
    // be used for the old values afterwards.
    presets[(size_t) position] = std::move (record);
    return true;
}

bool XmlUserPresetDatabase::renamePreset (int position, const juce::String& newName)
{
    const juce::ScopedLock sl (listLock);

    if (! isValidPosition (position))
        return false;

    // The state is carried over unchanged, so a new name that differs from the old only in letter
    // case gives false: overwritePreset finds the same file and the same bytes.
    const auto state = presets[(size_t) position].state;
    return overwritePreset (position, state, newName);
}

bool XmlUserPresetDatabase::removePreset (int position)
{
    const juce::ScopedLock sl (listLock);

    if (! isValidPosition (position))
        return false;

    const auto file = presets[(size_t) position].file;

    // If the file cannot be deleted, the entry stays, and the list still matches the disk. JUCE
    // also reports success for a file that is already gone.
    if (! file.deleteFile())
        return false;

    removeFolderIfEmpty (file);
    // Later presets move up by one: after removing position 2, the former position 3 is 2.
    presets.erase (presets.begin() + position);
    return true;
}
