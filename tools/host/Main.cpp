// quenta-host: loads a built VST3 or VST2 module of the plug-in without a DAW, prints its factory
// data, validates it and renders audio through it.

#include "tools/host/AudioFiles.h"
#include "tools/host/Battery.h"
#include "tools/host/CheckLog.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/InstanceBattery.h"
#include "tools/host/Layouts.h"
#include "tools/host/ToolMain.h"
#include "tools/host/WindowPicture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace quenta::host
{
namespace
{
// The defaults, value ranges and group names described here are kept separately in RenderOptions,
// the parsers and Battery::getGroupNames, so a change there needs the same change in this text.
const char* const usage = R"(quenta-host: loads a Quenta VST3 or VST2 module without a DAW.

Usage:
  quenta-host info <module>
      Prints the module's factory data, parameters and programs.
  quenta-host validate <module> [--baseline <null module>] [--only GROUP,...]
      Runs the checks: entry points and identity, then on instances: layouts (every supported
      layout, and the refused ones), parameters, processing (every layout x 44.1/48/96 kHz x
      blocks of 1/64/512/4096, with allocations counted), tail, automation, state, programs,
      lifecycle, larger-blocks, reproducible. --baseline gives the null plug-in (tools/null-plugin) in the same
      format: the allocations it needs per process call are the host's and the wrapper's own, and
      the plug-in is allowed as many. --only runs only the named groups of instance checks.
  quenta-host render <module> --out <file.wav> [options]
      Renders a WAV file or a generated signal through the module into a 32-bit float WAV file.
  quenta-host editor <module> --out <file.png> [--scale S] [--seconds S] [--show-tutorial 0|1]
                     [--expect X,Y,AARRGGBB]...
      Opens the module's editor in a window on the display, lets the message loop run (default
      1 s), reads the window back until it shows the --expect pixels (without them, until it
      is not one colour) for up to 60 s more, and writes a PNG of the window. --scale asks for
      S times the editor's size, as a host that resizes its window (VST3; an editor that cannot
      be resized keeps its own size).
      --expect checks the picture's pixel at X,Y of the editor's own coordinates (multiplied by S
      in the picture). --show-tutorial writes the
      plug-in's shared "showTutorial" setting for this user first (0: the first-use tutorial was
      seen, the editor shows without it).
  quenta-host layouts
      Lists the layout names and which layouts each format can negotiate.
  quenta-host --help

<module> is a .vst3 bundle (or the library inside it) for VST3, or a VST2 library (.so, .dll).

render options:
  --out FILE        the WAV file to write (required)
  --in FILE         a WAV file to process; its sample rate is used
  --signal NAME     a generated input instead of --in: demo (four plucked notes, then
                    silence), impulse, noise, burst (50 ms of noise), sine (440 Hz) or silence
                    (default: demo)
  --layout NAME     the output layout (default: the input file's layout, or stereo)
  --in-layout NAME  the input layout: the output layout, or stereo into a larger output
                    (default: the input file's layout, or the output layout)
  --program N       select host program N (counted from 0) before rendering
  --seconds S       length of a generated signal in seconds (default: 2)
  --tail S          seconds of silence appended to the input (default: 0)
  --rate R          sample rate of a generated signal (default: 48000)
  --block B         block size (default: 512)

A layout is a name that `quenta-host layouts` lists (stereo, 5.1, 7.1.4, ...) or JUCE channel
abbreviations such as "L R C Lfe Ls Rs".

Every command ends with one line "N passed, N failed" and exits with 0 only when nothing failed.
)";

// Flushes after every line, so that text already printed is not lost in stdout's buffer, or shown
// out of order with other output, if a loaded plug-in brings the process down.
void print (const juce::String& text)
{
    std::fputs ((text + "\n").toRawUTF8(), stdout);
    std::fflush (stdout);
}

// A relative path is taken from the working directory. An absolute one passes through getChildFile
// unchanged, so callers can hand over either form.
juce::File absoluteFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Both the missing path and the failed load are logged here, so a caller that gets null only has
// to return. Callers pass args[1] without testing the count: JUCE's StringArray gives an empty
// string for an index past its end, and the first check turns that into a failure.
std::unique_ptr<PluginModule> openModule (const juce::String& path, CheckLog& log)
{
    if (! log.check ("module path given", path.isNotEmpty()))
        return nullptr;

    const auto file = absoluteFile (path);
    juce::String error;
    auto module = PluginModule::open (file, error);
    log.check ("module loads", module != nullptr,
               module != nullptr ? getFormatName (module->getFormat()) + " " + module->getFile().getFullPathName() : error);
    return module;
}

//==============================================================================
void runInfo (const juce::StringArray& args, CheckLog& log)
{
    // Declared before the instance, and so destroyed after it, since locals go in reverse order.
    // An instance runs code from the loaded library, so it must not outlive the module; the other
    // commands keep the same order.
    auto module = openModule (args[1], log);
    if (module == nullptr)
        return;

    // Printed before an instance is created, so a module whose instance cannot be made still shows
    // its factory data.
    for (const auto& line : module->describe())
        print (line.key + ": " + line.value);

    juce::String error;
    auto instance = module->createInstance (error);
    if (! log.check ("instance created", instance != nullptr, error))
        return;

    print ("default channels: " + juce::String (instance->getNumInputChannels()) + " in, "
           + juce::String (instance->getNumOutputChannels()) + " out");
    print ("tail: " + juce::String (instance->getTailSeconds()) + " s");

    const auto numParameters = instance->getNumParameters();
    print ("parameters: " + juce::String (numParameters));
    for (int i = 0; i < numParameters; ++i)
        print ("  " + juce::String (i) + ": " + instance->getParameterName (i) + " = " + instance->getParameterText (i)
               + " (" + juce::String (instance->getParameterValue (i), 4) + ")");

    const auto numPrograms = instance->getNumPrograms();
    print ("programs: " + juce::String (numPrograms) + ", current " + juce::String (instance->getCurrentProgram()));
    for (int i = 0; i < numPrograms; ++i)
        print ("  " + juce::String (i) + ": " + instance->getProgramName (i));

    print ("state: " + juce::String ((int) instance->getState().getSize()) + " bytes");
}

// Reads the options in name and value pairs from index 2 on, as 0 is the command and 1 the module.
// The whole command line is judged before a library is loaded, so a mistyped option is reported at
// once.
void runValidate (const juce::StringArray& args, CheckLog& log)
{
    juce::String baselinePath;
    juce::StringArray groups;
    for (int i = 2; i < args.size(); i += 2)
    {
        const auto& name = args[i];
        // May be read before the count is tested, because an index past the end of a StringArray
        // yields an empty string. The test below then reports the option that lacks its value.
        const auto value = args[i + 1];
        if (i + 1 >= args.size())
        {
            log.check ("command line", false, name + " needs a value");
            return;
        }
        if (name == "--baseline")
        {
            baselinePath = value;
        }
        else if (name == "--only")
        {
            // Replaces the list rather than adding to it, so with two --only options the last one
            // counts. A list such as "tail,state" becomes two names, and one unknown name ends the
            // command.
            groups = juce::StringArray::fromTokens (value, ",", "");
            for (const auto& group : groups)
            {
                if (! Battery::getGroupNames().contains (group))
                {
                    log.check ("command line", false, "unknown check group " + group + " (" + Battery::getGroupNames().joinIntoString (", ") + ")");
                    return;
                }
            }
        }
        else
        {
            log.check ("command line", false, "unknown option " + name);
            return;
        }
    }

    auto module = openModule (args[1], log);
    if (module == nullptr)
        return;

    // Stays null without --baseline, and runValidation is then given a null pointer for it.
    std::unique_ptr<PluginModule> baseline;
    if (baselinePath.isNotEmpty())
    {
        juce::String error;
        baseline = PluginModule::open (absoluteFile (baselinePath), error);
        // A baseline in the other format fails here just like one that does not load. The null
        // test comes first so that getFormat is not called on a module that is not there.
        if (! log.check ("null plug-in module loads", baseline != nullptr && baseline->getFormat() == module->getFormat(),
                         baseline == nullptr ? error : getFormatName (baseline->getFormat()) + " " + baseline->getFile().getFullPathName()))
            return;
    }

    runValidation (*module, baseline.get(), groups, log);
}

void runLayouts (CheckLog& log)
{
    // The headings start at columns 0, 14, 24 and 34, matching the padding of 14, 10 and 10
    // characters in the rows below. Change both together.
    print ("name          VST3      VST2      channels");
    for (const auto& layout : getNamedLayouts())
        print (juce::String (layout.name).paddedRight (' ', 14) + juce::String (layout.overVst3 ? "yes" : "no").paddedRight (' ', 10)
               + juce::String (layout.overVst2 ? "yes" : "no").paddedRight (' ', 10) + layout.set.getSpeakerArrangementAsString());
    print ("(yes: the layout can be negotiated in = out over that format)");
    // Gives this command something to pass or fail: the listing itself logs no checks.
    checkLayoutTable (log);
}

//==============================================================================
struct RenderOptions
{
    // An empty string means the option was not given. For layout and inLayout, runRender then
    // picks a default from the input file or the other layout; an empty in selects the generated
    // signal.
    juce::String module, out, in, signal = "demo", layout, inLayout;
    // -1 leaves the instance on the program it starts with; the parser accepts only 0 and above.
    int program = -1;
    double seconds = 2.0, tail = 0.0, rate = 48000.0;
    int block = 512;
    // Tells an explicit --rate from the default above. Without it, a 44100 Hz input file would be
    // refused for differing from a 48000 that nobody asked for.
    bool rateGiven = false;
};

// Accepts a decimal number within the inclusive range, with spaces around it allowed. On refusal,
// result keeps its old value, so a default held there survives.
bool parseNumber (const juce::String& text, double minimum, double maximum, double& result)
{
    const auto trimmed = text.trim();
    // The character filter turns away text such as "48k", "nan" or "0x10" before conversion, while
    // "4.8e4" passes and gives 48000.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE"))
        return false;

    const auto value = trimmed.getDoubleValue();
    // An exponent too large for a double, as in "1e999", passes the character filter, so the
    // finite test is needed as well as the range.
    if (! std::isfinite (value) || value < minimum || value > maximum)
        return false;

    result = value;
    return true;
}

// Fills options from the command line and returns false with a reason in error at the first
// problem. Nothing is opened or created here, so a refused command line leaves no output file
// behind.
bool parseRenderOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    options.module = args[1];
    // Catches a forgotten module: in "render --out a.wav" the option name would otherwise be taken
    // for the module path.
    if (options.module.isEmpty() || options.module.startsWith ("--"))
    {
        error = "render needs the module first";
        return false;
    }

    for (int i = 2; i < args.size(); i += 2)
    {
        const auto& name = args[i];
        if (i + 1 >= args.size())
        {
            error = name + " needs a value";
            return false;
        }
        const auto& value = args[i + 1];
        // Shared by the numeric options below. Their conditions include the parse itself, so a
        // known name with a bad value falls through to the final else: "--block 512.5" is within
        // range but is not whole, and ends there like an unknown name.
        double number = 0.0;

        if (name == "--out")
            options.out = value;
        else if (name == "--in")
            options.in = value;
        else if (name == "--signal")
            options.signal = value;
        else if (name == "--layout")
            options.layout = value;
        else if (name == "--in-layout")
            options.inLayout = value;
        else if (name == "--program" && parseNumber (value, 0, 1.0e6, number) && number == std::floor (number))
            options.program = (int) number;
        else if (name == "--seconds" && parseNumber (value, 0.0, 3600.0, number))
            options.seconds = number;
        else if (name == "--tail" && parseNumber (value, 0.0, 3600.0, number))
            options.tail = number;
        else if (name == "--rate" && parseNumber (value, 8000.0, 768000.0, number))
        {
            options.rate = number;
            options.rateGiven = true;
        }
        else if (name == "--block" && parseNumber (value, 1, 65536, number) && number == std::floor (number))
            options.block = (int) number;
        else
        {
            error = "unknown option or bad value: " + name + " " + value;
            return false;
        }
    }

    if (options.out.isEmpty())
    {
        error = "render needs --out";
        return false;
    }
    // Tested even when --in is given, where the default "demo" normally stands. runRender relies
    // on this when it dereferences the generated signal.
    if (! getSignalNames().contains (options.signal))
    {
        error = "unknown signal " + options.signal + " (" + getSignalNames().joinIntoString (", ") + ")";
        return false;
    }
    return true;
}

// The layout a WAV file's channels stand for.
std::optional<juce::AudioChannelSet> layoutOfFile (const WavContents& contents)
{
    const auto channels = contents.audio.getNumChannels();
    // The file's own layout counts only if it names a speaker for each channel; a discrete layout
    // merely numbers them.
    if (contents.layout.size() == channels && ! contents.layout.isDiscreteLayout())
        return contents.layout;
    if (channels == 1)
        return juce::AudioChannelSet::mono();
    if (channels == 2)
        return juce::AudioChannelSet::stereo();
    // From three channels up the count does not tell which speakers are meant, so the caller has
    // to ask for --in-layout.
    return std::nullopt;
}

// Settles the input, the rate and both layouts before loading the module, then selects the
// program, negotiates the layout, prepares, processes block by block and writes the file. Each
// step that later ones depend on returns on failure, so log already holds the reason.
void runRender (const juce::StringArray& args, CheckLog& log)
{
    RenderOptions options;
    juce::String error;
    if (! log.check ("command line", parseRenderOptions (args, options, error), error))
        return;

    // The input: a file or a generated signal.
    std::optional<WavContents> input;
    if (options.in.isNotEmpty())
    {
        input = readWav (absoluteFile (options.in), error);
        if (! log.check ("input file read", input.has_value(), input ? options.in : error))
            return;
        // Only an explicit --rate can conflict with the file: with "--rate 48000" and a 44100 Hz
        // file the command stops, and without --rate the file's 44100 is used.
        if (options.rateGiven && options.rate != input->sampleRate)
        {
            log.check ("sample rate", false, "the input file is at " + juce::String (input->sampleRate) + " Hz; render does not resample");
            return;
        }
        options.rate = input->sampleRate;
    }

    // Logs the outcome and hands back an empty optional for an unknown layout. The caller does not
    // stop until both options have been through it, so two bad names are both reported in one run.
    auto parseGiven = [&log] (const juce::String& text, const char* what) -> std::optional<juce::AudioChannelSet> {
        auto set = parseLayout (text);
        log.check (juce::String (what) + " " + text, set.has_value(), set ? set->getSpeakerArrangementAsString() : "unknown layout");
        return set;
    };

    std::optional<juce::AudioChannelSet> fileLayout;
    if (input)
    {
        fileLayout = layoutOfFile (*input);
        // A six-channel file with no usable layout stops here, but goes on if --in-layout is
        // given.
        if (! fileLayout && options.inLayout.isEmpty())
        {
            log.check ("input layout", false, juce::String (input->audio.getNumChannels()) + " channels in the file and no channel layout: give --in-layout");
            return;
        }
    }

    // The output is settled first because the input may fall back on it. With a file whose layout
    // is unknown, fileLayout is empty, so a six-channel file given only "--in-layout 5.1" is
    // rendered to stereo.
    std::optional<juce::AudioChannelSet> outLayout, inLayout;
    if (options.layout.isNotEmpty())
        outLayout = parseGiven (options.layout, "output layout");
    else
        outLayout = fileLayout ? *fileLayout : juce::AudioChannelSet::stereo();

    if (options.inLayout.isNotEmpty())
        inLayout = parseGiven (options.inLayout, "input layout");
    else
        inLayout = fileLayout ? fileLayout : outLayout;

    if (! outLayout || ! inLayout)
        return;

    // The copy loop further down reads one source channel for each channel of inLayout, so a file
    // with a different count must not get past this point.
    if (input && ! log.check ("input file matches the input layout", input->audio.getNumChannels() == inLayout->size(), juce::String (input->audio.getNumChannels()) + " channels in the file, " + juce::String (inLayout->size()) + " in " + getLayoutName (*inLayout)))
        return;

    auto module = openModule (options.module, log);
    if (module == nullptr)
        return;

    auto instance = module->createInstance (error);
    if (! log.check ("instance created", instance != nullptr, error))
        return;

    // The program is chosen before the layout is set and the instance prepared, so the render
    // starts with it in place.
    if (options.program >= 0)
    {
        const auto numPrograms = instance->getNumPrograms();
        if (! log.check ("program " + juce::String (options.program) + " exists", options.program < numPrograms,
                         juce::String (numPrograms) + " programs"))
            return;
        instance->setCurrentProgram (options.program);
        // Gives the instance a turn at its pending work before the current program is read back
        // and compared.
        instance->idle();
        log.check ("program " + juce::String (options.program) + " selected",
                   instance->getCurrentProgram() == options.program, instance->getProgramName (options.program));
    }

    const auto layoutName = getLayoutName (*inLayout) + " in, " + getLayoutName (*outLayout) + " out";
    const auto accepted = instance->setLayout (*inLayout, *outLayout);
    if (! log.check ("layout " + layoutName + " accepted", accepted,
                     "plug-in reports " + juce::String (instance->getNumInputChannels()) + " in, "
                         + juce::String (instance->getNumOutputChannels()) + " out"))
        return;

    // Input, then the tail, in one buffer wide enough for the inputs and the outputs.
    const auto inputSamples = input ? (juce::int64) input->audio.getNumSamples() : (juce::int64) std::llround (options.seconds * options.rate);
    const auto totalSamples64 = inputSamples + (juce::int64) std::llround (options.tail * options.rate);
    // Processing is in place, so one buffer has to hold the larger side. Stereo into 5.1 needs
    // max(2, 6) = 6 channels, of which the input fills the first two and the rest start silent.
    const auto numChannels = juce::jmax (inLayout->size(), outLayout->size());
    // Must come before the narrowing to int below. The product is formed in 64 bits, since an hour
    // of signal plus an hour of tail at the highest rate is over five billion samples per channel.
    if (! log.check ("render length", totalSamples64 * numChannels <= maxTotalSamples,
                     juce::String (totalSamples64) + " samples on " + juce::String (numChannels) + " channels"))
        return;
    const auto totalSamples = (int) totalSamples64;

    juce::AudioBuffer<float> audio (numChannels, totalSamples);
    // AudioBuffer does not initialise its samples. Clearing them supplies the silent tail and the
    // silent channels beyond the input's.
    audio.clear();
    const auto source = input ? input->audio : *generateSignal (options.signal, inLayout->size(), (int) inputSamples, options.rate);
    for (int ch = 0; ch < inLayout->size(); ++ch)
        audio.copyFrom (ch, 0, source, ch, 0, (int) inputSamples);

    instance->prepare (options.rate, options.block);
    // The last block is cut to what is left: 2 s at 48000 Hz are 96000 samples, which in blocks of
    // 512 make 187 full ones and one of 256.
    for (int start = 0; start < totalSamples; start += options.block)
    {
        const auto count = juce::jmin (options.block, totalSamples - start);
        // Refers to a section of audio and copies nothing, so the output replaces the input at the
        // same place.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, count);
        instance->process (block);
    }
    instance->release();

    // Covers the output channels only; when the input is wider, the channels after them hold no
    // output and are not written either.
    log.check ("output finite", isFinite (audio, outLayout->size()));

    const auto outFile = absoluteFile (options.out);
    if (! log.check ("output written", writeWav (outFile, audio, outLayout->size(), options.rate, *outLayout, error),
                     error.isEmpty() ? outFile.getFullPathName() : error))
        return;

    // Reads the file back from disk, so the check covers what was really stored: channel count,
    // length and sample rate.
    const auto written = readWav (outFile, error);
    log.check ("output file holds " + juce::String (outLayout->size()) + " channels of " + juce::String (totalSamples)
                   + " samples at " + juce::String (options.rate) + " Hz",
               written && written->audio.getNumChannels() == outLayout->size()
                   && written->audio.getNumSamples() == totalSamples && written->sampleRate == options.rate,
               written ? juce::String (written->audio.getNumChannels()) + " channels, "
                             + juce::String (written->audio.getNumSamples()) + " samples"
                       : error);
}

//==============================================================================
struct ExpectedPixel
{
    // In the editor's unscaled coordinates; pixelAt applies the scale.
    int x = 0, y = 0;
    juce::Colour colour;
};

// Takes exactly three fields. "10,20,FF336699" gives x 10, y 20 and a colour with alpha 255, red
// 51, green 102 and blue 153. A minus sign is refused, so coordinates cannot be negative.
bool parseExpectedPixel (const juce::String& text, ExpectedPixel& pixel)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", {});
    if (parts.size() != 3 || ! parts[0].containsOnly ("0123456789") || ! parts[1].containsOnly ("0123456789")
        || parts[2].length() != 8 || ! parts[2].containsOnly ("0123456789abcdefABCDEF"))
        return false;

    // Read through 64 bits because eight hex digits with a high alpha exceed a signed 32-bit
    // number.
    pixel = { parts[0].getIntValue(), parts[1].getIntValue(), juce::Colour ((juce::uint32) parts[2].getHexValue64()) };
    return true;
}

// The plug-in's shared settings file, as its processor finds it for this user.
bool writeShowTutorial (bool show)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Halvenmark/QuentaSharedSettings.xml");
    // Existing settings are loaded and kept, and only showTutorial is changed. A missing file, one
    // that does not parse or one with another root tag is replaced by a new document.
    auto xml = juce::parseXML (file);
    if (xml == nullptr || ! xml->hasTagName ("SharedSettingsValueTree"))
        xml = std::make_unique<juce::XmlElement> ("SharedSettingsValueTree");

    xml->setAttribute ("showTutorial", show ? 1 : 0);
    return file.getParentDirectory().createDirectory() && xml->writeTo (file);
}

// Opens the editor in a real window, pumps the message loop on this thread, and judges what the
// display shows rather than what the editor would paint into an image.
void runEditor (const juce::StringArray& args, CheckLog& log)
{
    juce::String out;
    double scale = 1.0, seconds = 1.0;
    juce::String showTutorial;
    std::vector<ExpectedPixel> expected;
    for (int i = 2; i < args.size(); i += 2)
    {
        const auto& name = args[i];
        if (i + 1 >= args.size())
        {
            log.check ("command line", false, name + " needs a value");
            return;
        }

        const auto& value = args[i + 1];
        ExpectedPixel pixel;
        // Each branch with a restricted value sets this, and one test after the chain reports a
        // refusal for all of them.
        bool valid = true;
        if (name == "--out")
            out = value;
        else if (name == "--scale")
            valid = parseNumber (value, 0.25, 4.0, scale);
        else if (name == "--seconds")
            valid = parseNumber (value, 0.0, 60.0, seconds);
        else if (name == "--show-tutorial")
            valid = (showTutorial = value) == "0" || value == "1";
        else if (name == "--expect")
        {
            valid = parseExpectedPixel (value, pixel);
            // Added even when the text was refused, which has no effect because the test below
            // then leaves the function.
            expected.push_back (pixel);
        }
        else
        {
            log.check ("command line", false, "unknown option " + name);
            return;
        }

        if (! valid)
        {
            log.check ("command line", false, "bad value for " + name + ": " + value);
            return;
        }
    }

    if (! log.check ("command line", out.isNotEmpty(), "--out is required"))
        return;

    // Written before the module is loaded, so the setting is already in place whenever the plug-in
    // reads it.
    if (showTutorial.isNotEmpty() && ! log.check ("showTutorial " + showTutorial + " written", writeShowTutorial (showTutorial == "1")))
        return;

    auto module = openModule (args[1], log);
    if (module == nullptr)
        return;

    juce::String error;
    auto instance = module->createInstance (error);
    if (! log.check ("instance created", instance != nullptr, error))
        return;

    // As a host has it while the editor is open: prepared, its audio running elsewhere.
    log.check ("prepared", instance->prepare (48000.0, 512));

    if (! log.check ("editor opens in a window", instance->openEditor() && instance->getEditorWindow() != nullptr))
        return;

    auto& window = *instance->getEditorWindow();
    window.setTopLeftPosition (0, 0);
    // Taken before resizing, as the scale applies to the size the editor opens with: 800 x 600 at
    // 1.5 asks for 1200 x 900.
    const auto naturalWidth = window.getWidth(), naturalHeight = window.getHeight();
    if (scale != 1.0)
    {
        const auto width = juce::roundToInt (naturalWidth * scale), height = juce::roundToInt (naturalHeight * scale);
        if (! log.check ("editor takes the host size " + juce::String (width) + " x " + juce::String (height),
                         instance->setEditorSize (width, height)))
            return;
    }

    // The loop tests the time after idling, so the message loop gets at least one turn even with
    // "--seconds 0".
    const auto runFor = [&instance] (double milliseconds) {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        do
            instance->idle();
        while (juce::Time::getMillisecondCounterHiRes() < end);
    };

    // The picture's pixel at an expected one's place, and whether it is the colour expected.
    const auto pixelAt = [scale] (const juce::Image& picture, const ExpectedPixel& pixel, juce::Colour& seen) {
        // Truncates to a whole pixel: x 15 at scale 1.5 is 22.5 and reads column 22. A place
        // outside the picture counts as a mismatch and leaves seen as it was.
        const auto x = (int) (pixel.x * scale), y = (int) (pixel.y * scale);
        if (! juce::isPositiveAndBelow (x, picture.getWidth()) || ! juce::isPositiveAndBelow (y, picture.getHeight()))
            return false;

        seen = picture.getPixelAt (x, y);
        // A display of fewer than 8 bits a channel rounds.
        const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };
        // Each colour channel may differ by 2, so an expected red of 51 accepts 49 to 53. Alpha is
        // not compared.
        return near (seen.getRed(), pixel.colour.getRed()) && near (seen.getGreen(), pixel.colour.getGreen())
               && near (seen.getBlue(), pixel.colour.getBlue());
    };

    // Shows what was expected, or without expectations has painted at all (not one colour).
    const auto asExpected = [&] (const juce::Image& picture) {
        // A failed read counts as not there yet, so the waiting loop tries again instead of giving
        // up.
        if (! picture.isValid())
            return false;

        juce::Colour seen;
        if (! expected.empty())
            return std::all_of (expected.begin(), expected.end(), [&] (const auto& pixel) { return pixelAt (picture, pixel, seen); });

        // One pixel that differs from the top left corner is enough, which ends the scan early on
        // a painted window.
        const auto first = picture.getPixelAt (0, 0);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y) != first)
                    return true;
        return false;
    };

    // The editor runs its time, then is read back until it shows what is expected: a loaded
    // machine paints later, which only makes the run slower. The deadline ends a run that never
    // will, whose last picture is judged.
    runFor (seconds * 1000.0);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    auto picture = readBackWindow (window, error);
    while (! asExpected (picture) && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        runFor (100.0);
        // Drops the message of an earlier failed read, so that error describes the latest attempt
        // only.
        error.clear();
        picture = readBackWindow (window, error);
    }

    if (log.check ("window read back", picture.isValid(),
                   picture.isValid() ? juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight()) : error))
    {
        const auto file = absoluteFile (out);
        // A JUCE file output stream starts at the end of an existing file, so without this the new
        // PNG would be appended to the old one.
        file.deleteFile();
        juce::PNGImageFormat png;
        bool written = false;
        // The stream is null when the file cannot be created, which leaves written false. It is
        // closed at the end of this statement, before the result is logged.
        if (auto stream = file.createOutputStream())
            written = png.writeImageToStream (picture, *stream);
        log.check ("picture written", written, file.getFullPathName());

        // The wait above only needed a yes or no for all pixels together; here each one gets its
        // own check with the colour seen, so the log shows which failed.
        for (const auto& pixel : expected)
        {
            juce::Colour seen;
            const auto same = pixelAt (picture, pixel, seen);
            log.check ("pixel (" + juce::String (pixel.x) + ", " + juce::String (pixel.y) + ") is "
                           + pixel.colour.toDisplayString (true),
                       same, "seen " + seen.toDisplayString (true));
        }
    }

    // The window reference taken above must not be used after this call. The idle that follows
    // lets messages left by the closing window be handled while the instance still exists.
    instance->closeEditor();
    instance->idle();
}

// Returns the exit code: 0 for help or when no check failed, 1 when one did, and 2 when there were
// no arguments at all.
int run (const juce::StringArray& args)
{
    // With no arguments this is an empty string, not an error, so it can be read before the test
    // below.
    const auto command = args[0];
    if (args.isEmpty() || command == "--help" || command == "-h" || command == "help")
    {
        print (usage);
        return args.isEmpty() ? 2 : 0;
    }

    CheckLog log;
    // The argument counts are part of the conditions, so "info" without a module ends in the else
    // with the usage. "validate" and "render" take any count and report what is missing
    // themselves.
    if (command == "info" && args.size() == 2)
        runInfo (args, log);
    else if (command == "validate")
        runValidate (args, log);
    else if (command == "render")
        runRender (args, log);
    else if (command == "editor" && args.size() >= 2)
        runEditor (args, log);
    else if (command == "layouts" && args.size() == 1)
        runLayouts (log);
    else
    {
        print (usage);
        log.check ("command line", false, "unknown command or wrong arguments: " + args.joinIntoString (" "));
    }

    log.printSummary();
    return log.getNumFailed() == 0 ? 0 : 1;
}
} // namespace
} // namespace quenta::host

int main (int argc, char* argv[])
{
    return quenta::host::runTool (argc, argv, quenta::host::run);
}
