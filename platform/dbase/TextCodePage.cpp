/*
 * Settles a table's code page by asking one source after another and returning at the first that
 * gives a name. The result also records how the choice came about: `Named` is true while a setting
 * or file names the page and turns false just before the table's own texts are sampled, and
 * `Remark` tells of a .cpg file that was not followed. Record data is read for the sampling step
 * alone.
 */
#include "platform/dbase/TextCodePage.h"

#include "platform/bytes/CodePageGuess.h"
#include "platform/bytes/TextSample.h"
#include "platform/dbase/CodePages.h"

#include <algorithm>

namespace tabscribe::dbase {

namespace {

// The code page the header names; "" when it names none.
std::string HeaderCodePage(const TDbaseHeader& header)
{
    std::string codePage;
    // The driver name is asked for in dBase 7 headers only; when it yields nothing, the driver
    // byte decides as for the other flavours.
    if (header.Flavour == TDbaseFlavour::DBase7)
        codePage = CodePageOfLanguageDriverName(header.LanguageDriverName);
    if (codePage.empty())
        codePage = CodePageOfLanguageDriver(header.LanguageDriver);
    return codePage;
}

// Field names and the character fields of the first records, as far as the
// file holds them (platform/bytes/TextSample.h).
bytes::TTextSample SampleTexts(const bytes::TByteView& data, const TDbaseHeader& header, const TFieldLayout& layout)
{
    bytes::TTextSample sample;
    for (const TDbaseField& field : layout.Fields)
        if (!field.IsHidden())
            sample.Add(field.RawName);
    // Counts the whole records the file has room for, whatever the header claims: 1000 bytes with
    // a header of 200 and records of 100 give 8. The two conditions keep the subtraction from
    // wrapping and the division from dividing by zero.
    const uint64_t afterHeader = data.Size() > header.HeaderLength ? data.Size() - header.HeaderLength : 0;
    const uint64_t inFile = header.RecordLength == 0 ? 0 : afterHeader / header.RecordLength;
    const uint64_t records = std::min<uint64_t>({header.RecordCount, inFile, bytes::TTextSample::MaxRecords});
    for (uint64_t record = 0; record < records && !sample.Full(); ++record) {
        const std::string_view bytes
            = data.Slice(header.HeaderLength + record * header.RecordLength, header.RecordLength);
        // Fields that reach past the end of the record's slice are left out.
        for (const TDbaseField& field : layout.Fields)
            if (field.Type == 'C' && field.Offset + uint64_t{field.Length} <= bytes.size())
                sample.Add(bytes.substr(field.Offset, field.Length));
    }
    return sample;
}

// A .cpg file's text as the report shows it: one line, printable ASCII.
std::string Shown(std::string_view text)
{
    std::string shown;
    // Bytes from 0x80 up become '?' whether char is signed or not: they fail one bound or the
    // other.
    for (const char c : text.substr(0, text.find_first_of("\r\n")).substr(0, 40))
        shown += c >= 0x20 && c < 0x7F ? c : '?';
    return shown;
}

} // namespace

TTextSource ChooseCodePage(const bytes::TByteView& data, const TDbaseHeader& header, const TFieldLayout& layout,
                           const TTableFileOptions& options, const std::optional<TCodePageFile>& cpg)
{
    TTextSource source;
    source.Named = true;
    // Returns before the .cpg file is considered, so a forced code page comes without a remark.
    if (options.ForceCodePage) {
        source.CodePage = options.DefaultCodePage;
        source.Reason = "forced by the alias";
        return source;
    }
    std::string cpgCodePage; // what the .cpg file names
    if (cpg && cpg->Unreadable.empty())
        cpgCodePage = CodePageOfCpgText(cpg->Text);
    // Set before the header is asked, so the remark stands even when the header's code page is
    // taken.
    if (cpg && !cpg->Unreadable.empty())
        source.Remark = cpg->Name + " cannot be read: " + cpg->Unreadable;
    else if (cpg && cpgCodePage.empty())
        source.Remark = cpg->Name + " names no code page known: \"" + Shown(cpg->Text) + "\"";
    source.CodePage = HeaderCodePage(header);
    if (!source.CodePage.empty()) {
        // A non-empty name can only have come from a .cpg file that is present, so `cpg` may be
        // dereferenced here.
        if (!cpgCodePage.empty() && cpgCodePage != source.CodePage)
            source.Remark = cpg->Name + " names " + cpgCodePage + ", the header's code page wins";
        return source;
    }
    if (!cpgCodePage.empty()) {
        source.CodePage = cpgCodePage;
        source.Reason = "from " + cpg->Name;
        return source;
    }
    source.CodePage = options.DefaultCodePage;
    if (!source.CodePage.empty())
        return source;
    source.Named = false;
    const bytes::TTextSample sample = SampleTexts(data, header, layout);
    if (sample.IsUtf8()) {
        source.Detected = true;
        source.CodePage = "UTF-8";
        return source;
    }
    const bytes::TCodePageGuess guess
        = bytes::GuessCodePage(sample, {std::string(FallbackCodePage), std::string(DosCodePage), "CP866", "CP1251"});
    source.CodePage = guess.CodePage;
    source.Detected = guess.Changed;
    // An unchanged guess is still used as the code page, but counts as not detected and sets no
    // reason.
    if (guess.Changed)
        source.Reason = guess.Reason();
    return source;
}

} // namespace tabscribe::dbase
