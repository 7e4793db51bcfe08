/*
 * Checks that the plug-in's state survives saving and restoring, also under load, with the editor
 * open and with damaged data. checkState makes two chunks, one of a fresh instance and one with
 * changed values, and the other methods restore them in turn. Each of those judges the outcome by
 * parameter values: against a new instance given the same chunk at rest, or against the values
 * before a damaged restore. Damage is applied to the plug-in's own part of the chunk, which is
 * split from the wrapper's part and joined to it again.
 */
#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/ExpectedPlugin.h"
#include "tools/host/RestoreOverHostEdits.h"
#include "tools/host/StateChunks.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace quenta::host::Battery
{
//==============================================================================
// 5. State.
void Runner::checkState()
{
    const auto& stereo = stereoLayout();

    // The chunk of a fresh instance: the plug-in's own document.
    juce::MemoryBlock freshChunk;
    {
        auto fresh = create ("state");
        if (fresh == nullptr)
            return;

        // A JUCE plug-in on Linux may run its own message thread: what the constructor left
        // to it (the first preset's notification) comes a moment later.
        juce::StringArray problems;
        // Saves again on each poll. freshChunk and problems keep the last attempt, and that chunk
        // is the one used in the later checks.
        waitFor (*fresh, [&] {
            freshChunk = fresh->getState();
            problems = stateDocumentProblems (splitChunk (freshChunk, options.format).pluginPart);
            return problems.isEmpty();
        });
        log.check ("state chunk of a fresh instance: JUCE binary XML, <PluginStateXml verMaj=\"1\" verMin=\"0\"> with every parameter and preset \""
                       + Expected::getProgramNames()[0] + "\"",
                   problems.isEmpty(), problems.joinIntoString ("; "));
    }

    // Save, restore into a new instance, save again.
    juce::MemoryBlock changedChunk;
    std::vector<float> changedValues;
    {
        auto first = createWithLayout (stereo, "state");
        if (first == nullptr)
            return;
        first->prepare (48000.0, 512);
        setDistinctValues (*first, 0.05f);
        first->release();
        changedChunk = first->getState();
        changedValues = parameterValues (*first);

        auto second = create ("state, second instance");
        if (second == nullptr)
            return;
        second->setState (changedChunk);
        second->idle();
        const auto again = second->getState();

        // Two empty chunks would also be equal, hence the first condition.
        log.check ("state saved, restored into a new instance and saved again: equal byte for byte",
                   ! changedChunk.isEmpty() && sameBytes (changedChunk, again),
                   sameBytes (changedChunk, again) ? juce::String ((int) again.getSize()) + " bytes" : describeDifference (changedChunk, again));
        // Equal bytes alone would not show that the values reached the host's side, so the
        // parameters are compared too.
        const auto difference = compareValues (*second, parameterValues (*second), changedValues);
        log.check ("restored instance has every parameter value of the saved one",
                   difference.isEmpty() && ! changedValues.empty(),
                   changedValues.empty() ? juce::String ("no parameters") : difference);
        // If both chunks were equal, an instance that ignored setState would pass the round trip,
        // and the alternating restores below could not tell which chunk came last.
        log.check ("saved state differs from a fresh instance's", ! sameBytes (changedChunk, freshChunk));
    }

    // The fresh chunk goes in as `a`, the one whose values must remain at the end, and the changed
    // one as `b`.
    checkRestoresWhileProcessing (freshChunk, changedChunk);
    checkRestoreWithEditor (freshChunk, changedChunk);
    checkCorruptedChunks (changedChunk);

    if (auto edited = createWithLayout (stereo, "state, restores after host edits"))
    {
        edited->prepare (48000.0, 512);
        checkRestoreOverHostEdits (*edited, audioThread, log, 3);
        edited->release();
    }
}

// Returns every deviation found, or an empty array for a good document. The text wanted is that of
// a fresh instance, with the first preset loaded and unchanged, so a state saved after edits would
// not fit.
juce::StringArray Runner::stateDocumentProblems (const juce::MemoryBlock& pluginPart)
{
    const auto xml = parseBinaryXml (pluginPart);
    juce::StringArray problems;

    if (xml == nullptr)
    {
        problems.add ("not JUCE binary XML (" + juce::String ((int) pluginPart.getSize()) + " bytes)");
    }
    else
    {
        if (! xml->hasTagName ("PluginStateXml"))
            problems.add ("root <" + xml->getTagName() + ">");
        if (xml->getStringAttribute ("verMaj") != "1" || xml->getStringAttribute ("verMin") != "0")
            problems.add ("version " + xml->getStringAttribute ("verMaj") + "." + xml->getStringAttribute ("verMin"));

        const auto* parameters = xml->getChildByName ("parameters");
        const auto* state = parameters != nullptr ? parameters->getChildByName ("STATE") : nullptr;
        if (state == nullptr)
        {
            problems.add ("no parameters/STATE");
        }
        else
        {
            juce::StringArray ids;
            for (const auto& p : Expected::getHostParameters())
                ids.add (p.id);
            // Not taken from the host parameter list, yet the state has to hold it as well.
            ids.add ("analyzerMode");
            for (const auto& id : ids)
                if (state->getChildByName ("param_" + id) == nullptr)
                    problems.add ("no param_" + id);
        }

        const auto* discardable = xml->getChildByName ("discardable");
        // A missing section or tag gives "(none)", which matches none of the wanted values and so
        // shows up as a problem.
        auto value = [discardable] (const char* tag) {
            const auto* e = discardable != nullptr ? discardable->getChildByName (tag) : nullptr;
            return e != nullptr ? e->getStringAttribute ("value") : juce::String ("(none)");
        };
        if (value ("lastPresetName") != Expected::getProgramNames()[0])
            problems.add ("lastPresetName " + value ("lastPresetName"));
        if (value ("lastPresetChanged") != "0")
            problems.add ("lastPresetChanged " + value ("lastPresetChanged"));
        if (value ("restoreGuardLastProgramIdx") != "0")
            problems.add ("restoreGuardLastProgramIdx " + value ("restoreGuardLastProgramIdx"));
    }

    return problems;
}

// Restores while another thread processes: over VST3 from the message thread (the format asks
// for it), otherwise from a thread of their own as well.
void Runner::checkRestoresWhileProcessing (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Clamped to the last layout: 12 layouts give 1, 6 and 11, while 5 give 1, 4 and 4, which
    // tests the last one twice.
    const size_t picks[] = { 1, 6, layouts.size() - 1 };
    for (size_t n = 0; n < 3; ++n)
    {
        const auto k = juce::jmin (picks[n], layouts.size() - 1);
        const auto& layout = layouts[k];
        auto instance = createWithLayout (layout, "restore while processing " + layout.name);
        if (instance == nullptr)
            continue;

        const auto config = configInTurn ((int) k, 2);
        instance->prepare (config.sampleRate, config.blockSize);

        const Plan plan { { Part::noise, samplesFor (0.05, config.sampleRate) }, { Part::silence, samplesFor (0.05, config.sampleRate) } };
        RunSettings settings;
        settings.blockSize = config.blockSize;
        // The plan repeats until the stop flag is set, so audio keeps running however long the
        // restores take.
        settings.loopUntilStopped = true;

        // Halfway through, another thread restores four times while the message thread
        // keeps its loop turning (a restore may need it), then the message thread goes on.
        constexpr int numRestores = 12;
        int restores = 0;
        const bool fromOtherThread = options.format != PluginFormat::vst3;
        std::thread restorer;
        // Starts as true for VST3, where no second thread is made. The wait for it further down
        // then never holds.
        std::atomic<bool> otherThreadDone { ! fromOtherThread };

        RunResult run;
        // The stop flag comes from the audio thread's runner, so it can only be put into the
        // settings here, inside the job.
        audioThread.run ([&] (const std::atomic<bool>& stop) {
                             settings.stop = &stop;
                             run = runPlan (*instance, plan, settings, layout.input, layout.output); },
                         [&] {
            // True once, after 6 restores: a started thread stays joinable until join, even when
            // its work is over, so no second one is made.
            if (restores == numRestores / 2 && fromOtherThread && ! restorer.joinable())
                restorer = std::thread ([&] {
                    // Goes b, a, b, a. The message thread waits meanwhile and afterwards continues
                    // with its own restores.
                    for (int i = 0; i < 4; ++i)
                        instance->setState ((i & 1) != 0 ? a : b);
                    otherThreadDone.store (true);
                });
            // Returns without restoring, which keeps the message loop turning and the two threads'
            // restores apart.
            if (restores >= numRestores / 2 && ! otherThreadDone.load())
                return true;
            if (restores >= numRestores)
                return false;
            // Even counts restore `b` and odd ones `a`. The twelfth and last restore has count 11
            // and is therefore `a`. An odd numRestores would end on `b` and break the comparison
            // below.
            instance->setState ((restores & 1) != 0 ? a : b);
            ++restores;
            return true;
        });
        // Destroying a std::thread that is still joinable ends the program, and the thread uses
        // the instance, so it is joined before the release.
        if (restorer.joinable())
            restorer.join();
        instance->release();
        instance->idle();

        // The last restore was of `a` (restores is even at the end).
        const auto lastValues = parameterValues (*instance);
        auto reference = create ("restore reference");
        if (reference == nullptr)
            continue;
        // The reference takes the same chunk with no audio running, so a difference in values can
        // be laid to restoring under load.
        reference->setState (a);
        reference->idle();
        const auto difference = compareValues (*instance, lastValues, parameterValues (*reference));

        log.check (layout.name + ", " + config.describe() + ": " + juce::String (numRestores) + " restores"
                       + (fromOtherThread ? " (4 more from another thread)" : "") + " while processing; output finite, last one kept",
                   run.finite && run.denormalFree && difference.isEmpty(),
                   ! run.finite || ! run.denormalFree ? run.firstProblem : difference.isEmpty() ? juce::String (run.numCalls) + " calls"
                                                                                                : difference);
    }
}

void Runner::checkRestoreWithEditor (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    if (! hasDisplay())
    {
        log.note ("no display: restores with the editor open not checked");
        return;
    }

    auto instance = createWithLayout (stereoLayout(), "restore with the editor open");
    if (instance == nullptr)
        return;

    instance->prepare (48000.0, 512);
    if (! log.check ("editor opens", instance->openEditor()))
        return;

    for (int i = 0; i < 6; ++i)
    {
        // The six restores go b, a, b, a, b, a, with time to settle after each, so the open editor
        // sees every change.
        instance->setState ((i & 1) != 0 ? a : b);
        settle (*instance);
    }
    // The 11 characters without a terminating zero, passed as the whole chunk and not joined to a
    // wrapper part as in checkCorruptedChunks.
    instance->setState (juce::MemoryBlock ("not a state", 11));
    settle (*instance);
    // Gives late effects of the bad restore a chance to appear before the values are read.
    for (int i = 0; i < 20; ++i)
        instance->idle();

    // Read while the editor is still open, so closing it can't affect what is compared.
    const auto values = parameterValues (*instance);
    instance->closeEditor();
    instance->release();

    // The last valid restore was of `a`.
    auto reference = create ("restore reference");
    if (reference == nullptr)
        return;
    reference->setState (a);
    reference->idle();
    const auto difference = compareValues (*instance, values, parameterValues (*reference));
    log.check ("restores with the editor open: the last valid one kept, a bad one ignored", difference.isEmpty() && ! values.empty(),
               values.empty() ? juce::String ("no parameters") : difference);
}

struct Runner::Corruption
{
    const char* name;
    // Sane: a well-formed state with bad values; parameters must end finite and in range.
    // Otherwise the restore must change nothing.
    bool sane;
    // Receives the plug-in's part of a good chunk and returns a damaged copy. The wrapper's part
    // never passes through here.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& part)> make;
};

std::vector<Runner::Corruption> Runner::getCorruptions()
{
    // The helpers capture by value because the functions they return are called after this method
    // has ended. A cut longer than the part gives the whole part.
    auto cut = [] (size_t n) {
        return [n] (const juce::MemoryBlock& part) { return juce::MemoryBlock (part.getData(), juce::jmin (n, part.getSize())); };
    };
    // Edits the XML as text and packs it again with makeBinaryXml, so the damage lies in the
    // document and not in the header around it.
    auto edited = [] (std::function<juce::String (juce::String)> edit) {
        return [edit] (const juce::MemoryBlock& part) { return makeBinaryXml (edit (binaryXmlText (part))); };
    };
    // Replaces everything inside the parameters element. Two levels give
    // <parameters><n><n></n></n></parameters>, which is well formed but holds no values. Text
    // without that element comes back as it was.
    auto nestedInParameters = [] (int levels) {
        return [levels] (juce::String t) {
            const auto start = t.indexOf ("<parameters>");
            const auto end = t.indexOf ("</parameters>");
            if (start < 0 || end < 0)
                return t;
            return t.substring (0, start) + "<parameters>" + juce::String::repeatedString ("<n>", levels)
                   + juce::String::repeatedString ("</n>", levels) + t.substring (end);
        };
    };
    auto withValues = [] (const juce::String& value) {
        return [value] (const juce::MemoryBlock& part) {
            auto text = binaryXmlText (part);
            juce::String result;
            for (int pos = 0;;)
            {
                const auto found = text.indexOf (pos, "val=\"");
                if (found < 0)
                {
                    result += text.substring (pos);
                    break;
                }
                // The search starts after the 5 characters of val=" and finds the closing quote.
                // In <p val="0.5"/> the match is at 3 and the quote at 11, so the old number is
                // skipped. The next piece is copied from the quote on, which keeps it in the
                // result.
                const auto end = text.indexOf (found + 5, "\"");
                result += text.substring (pos, found + 5) + value;
                pos = end;
            }
            return makeBinaryXml (result);
        };
    };

    // Goes from cut and overwritten bytes to broken or unexpected XML and last to states that are
    // sound in form but hold bad values. Byte 0 lies in the magic, bytes 4 to 7 are the length
    // field and the text starts at 8. The entries that write to the header check the size first,
    // so a short part is left as it is.
    return {
        { "empty", false, cut (0) },
        { "magic only", false, cut (4) },
        { "header only", false, cut (8) },
        { "cut in half", false, [] (const juce::MemoryBlock& p) { return juce::MemoryBlock (p.getData(), p.getSize() / 2); } },
        { "wrong magic", false, [] (const juce::MemoryBlock& p) { auto c = p; if (c.getSize() > 0) c[0] = (char) (c[0] ^ 0x5a); return c; } },
        { "length field 0", false, [] (const juce::MemoryBlock& p) { auto c = p; if (c.getSize() >= 8) std::memset ((char*) c.getData() + 4, 0, 4); return c; } },
        { "length field past the end", false, [] (const juce::MemoryBlock& p) { auto c = p; if (c.getSize() >= 8) std::memset ((char*) c.getData() + 4, 0xff, 4); return c; } },
        { "all zero bytes", false, [] (const juce::MemoryBlock& p) { juce::MemoryBlock c (p.getSize(), true); return c; } },
        { "random bytes", false, [] (const juce::MemoryBlock& p) {
             juce::MemoryBlock c (p.getSize());
             // A fixed seed gives the same bytes in each run, so a failure can be repeated.
             juce::Random random (1234);
             for (size_t i = 0; i < c.getSize(); ++i)
                 c[i] = (char) random.nextInt (256);
             return c;
         } },
        { "random bytes after a valid header", false, [] (const juce::MemoryBlock& p) {
             auto c = p;
             juce::Random random (4321);
             // Starts behind the 8 header bytes, so the part gets past a look at the header and
             // the damage is met in the text.
             for (size_t i = 8; i < c.getSize(); ++i)
                 c[i] = (char) random.nextInt (256);
             return c;
         } },
        { "XML without its closing tags", false, edited ([] (juce::String t) { return t.substring (0, t.lastIndexOf ("</")); }) },
        { "other root element", false, edited ([] (juce::String t) { return t.replace ("PluginStateXml", "PluginStateXmX"); }) },
        { "version 2.0", false, edited ([] (juce::String t) { return t.replace ("verMaj=\"1\"", "verMaj=\"2\""); }) },
        { "a preset value in both sections", false, edited ([] (juce::String t) {
              return t.replace ("<discardable>", "<persistent><lastPresetName value=\"x\"/></persistent><discardable>");
          }) },
        { "parameters holding 2000 nested elements", false, edited (nestedInParameters (2000)) },
        { "parameters holding 100000 nested elements", false, edited (nestedInParameters (100000)) },
        { "an instruction then text in the root", false, edited ([] (juce::String t) {
              return t.replace ("<parameters>", "<?x?>text<parameters>");
          }) },
        { "an instruction, whitespace and text two levels down", false, edited ([] (juce::String t) {
              return t.replace ("<parameters>", "<parameters><n><?x?> \r\n text</n>");
          }) },
        { "every value not a number", true, withValues ("nan") },
        { "every value 1e30", true, withValues ("1e30") },
        { "every value -1e30", true, withValues ("-1e30") },
        { "every value text", true, withValues ("\xc3\xa9t\xc3\xa9") },
        { "bytes that are not UTF-8 in the values", true, [withValues] (const juce::MemoryBlock& p) {
             // Such bytes can't go through a juce::String, so a placeholder is packed first and
             // then overwritten in the binary. One byte replaces one byte, which keeps the length
             // field right.
             auto c = withValues ("#####") (p);
             auto* bytes = static_cast<char*> (c.getData());
             for (size_t i = 0; i < c.getSize(); ++i)
                 if (bytes[i] == '#')
                     bytes[i] = (char) 0xff;
             return c;
         } },
    };
}

void Runner::checkCorruptedChunks (const juce::MemoryBlock& good)
{
    // Only pluginPart is damaged. wrapperPart goes back unchanged behind it each time.
    const auto parts = splitChunk (good, options.format);
    if (options.format == PluginFormat::vst3)
        log.note ("VST3 chunk: " + juce::String ((int) parts.pluginPart.getSize()) + " bytes of the plug-in, "
                  + juce::String ((int) parts.wrapperPart.getSize())
                  + " bytes appended by JUCE's wrapper (kept as they are; the wrapper trusts the size field in them)");

    auto instance = createWithLayout (stereoLayout(), "corrupted chunks");
    if (instance == nullptr)
        return;
    instance->prepare (44100.0, 64);

    for (const auto& corruption : getCorruptions())
    {
        // Each case starts from the good state again, because the sane cases before it may have
        // moved the parameters.
        instance->setState (good);
        settle (*instance);
        // Taken after settling, so that late changes from the good restore are not blamed on the
        // bad one.
        const auto before = parameterValues (*instance);
        const auto programBefore = instance->getCurrentProgram();

        instance->setState (joinChunk (corruption.make (parts.pluginPart), parts.wrapperPart));
        settle (*instance);

        // It still processes.
        const Plan plan { { Part::noise, 2048 }, { Part::silence, 2048 } };
        RunSettings settings;
        settings.blockSize = 64;
        // The instance stays prepared through all cases, so each bad restore meets a plug-in that
        // is ready to play. At 64 samples a block, the noise and the silence last 32 blocks each.
        const auto run = runOnAudioThread (*instance, plan, settings, stereoLayout());

        const auto after = parameterValues (*instance);
        juce::String problem;
        if (! run.finite || ! run.denormalFree)
            problem = run.firstProblem;
        else if (corruption.sane)
        {
            // Stops at the first bad parameter and names it counting from 1. The finite test is
            // needed because NaN is neither below 0 nor above 1 and would pass the range alone.
            for (size_t i = 0; i < after.size() && problem.isEmpty(); ++i)
                if (! std::isfinite (after[i]) || after[i] < 0.0f || after[i] > 1.0f)
                    problem = "parameter " + juce::String ((int) i + 1) + " at " + juce::String (after[i]);
        }
        else
        {
            // A refused chunk must leave the values and the current program as they were. The
            // program is looked at only if the values agree, so the message names one cause.
            problem = compareValues (*instance, after, before);
            if (problem.isEmpty() && instance->getCurrentProgram() != programBefore)
                problem = "program " + juce::String (instance->getCurrentProgram()) + ", was " + juce::String (programBefore);
        }

        // Without parameters there would be nothing to compare and each case would pass, so an
        // empty list counts as a failure.
        log.check (juce::String ("corrupted chunk (") + corruption.name + "): "
                       + (corruption.sane ? "parameters stay finite and in range" : "changes nothing") + ", no crash",
                   problem.isEmpty() && ! before.empty(), before.empty() ? juce::String ("no parameters") : problem);
    }
    instance->release();
}
} // namespace quenta::host::Battery
