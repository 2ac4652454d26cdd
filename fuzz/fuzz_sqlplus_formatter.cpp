// The stand-in's result layout with random settings (within what SET
// accepts), random COLUMN formats, and random columns and values: any
// number of columns of any kind and width, NULLs, junk in number columns
// (SQLite keeps whatever it is given), multi-line and non-ASCII text. No
// crash, no overrun, and "no rows selected" when FEEDBACK is on and nothing came.
#include "FuzzSupport.h"

#include "tools/sqlplus/Formatter.h"
#include "tools/sqlplus/Output.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

using namespace pellix::sqlplus;

namespace {

std::string numberText(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return std::to_string(in.ConsumeIntegral<long long>());
    case 1:
        return std::to_string(in.ConsumeIntegral<int>()) + "." + std::to_string(in.ConsumeIntegral<unsigned>());
    case 2:
        return std::to_string(in.ConsumeIntegral<int>()) + "e" + std::to_string(in.ConsumeIntegralInRange(-400, 400));
    case 3:
        return "-0." + std::string(std::size_t(in.ConsumeIntegralInRange(0, 60)), '0') + "1";
    case 4:
        return std::string(std::size_t(in.ConsumeIntegralInRange(1, 140)), '9');
    default:
        return in.ConsumeRandomLengthString(30); // not a number at all
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Settings s;
    s.lineSize = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 200) : in.ConsumeIntegralInRange(1, 32767);
    s.pageSize = in.ConsumeIntegralInRange(0, 60);
    s.newPage = in.ConsumeIntegralInRange(0, 3);
    s.numWidth = in.ConsumeIntegralInRange(2, 50);
    if (in.ConsumeBool())
        s.numFormat = in.ConsumeRandomLengthString(16);
    s.heading = in.ConsumeBool();
    s.feedback = in.ConsumeIntegralInRange(0, 8);
    s.trimOut = in.ConsumeBool();
    s.wrap = in.ConsumeBool();
    s.recSepWrapped = in.ConsumeBool();
    s.recSepEach = in.ConsumeBool();
    s.nullText = in.ConsumeRandomLengthString(8);
    s.colSep = in.ConsumeBool() ? std::string(" ") : in.ConsumeRandomLengthString(5);
    s.headSep = in.ConsumeBool() ? '|' : '!';
    s.underline = in.ConsumeBool() ? '-' : '=';

    const std::size_t columnCount = in.ConsumeIntegralInRange<std::size_t>(0, 8);
    std::vector<ColumnInfo> cols(columnCount);
    ColumnFormats formats;
    for (std::size_t c = 0; c < columnCount; ++c) {
        cols[c].name = in.ConsumeRandomLengthString(24);
        cols[c].kind = in.PickValueInArray({ColumnKind::Text, ColumnKind::Number, ColumnKind::Date});
        cols[c].declaredWidth = in.ConsumeIntegralInRange(0, 300);
        if (in.ConsumeBool()) {
            ColumnFormat f;
            if (in.ConsumeBool())
                f.textWidth = in.ConsumeIntegralInRange(1, in.ConsumeBool() ? 80 : 32767);
            if (in.ConsumeBool())
                f.numberModel = in.ConsumeRandomLengthString(14);
            if (in.ConsumeBool())
                f.heading = in.ConsumeRandomLengthString(30);
            if (in.ConsumeBool())
                f.nullText = in.ConsumeRandomLengthString(6);
            if (in.ConsumeBool())
                f.wrap = in.PickValueInArray({WrapMode::Wrapped, WrapMode::WordWrapped, WrapMode::Truncated});
            f.noPrint = in.ConsumeIntegralInRange(0, 7) == 0;
            if (in.ConsumeBool())
                f.newValue = "V" + std::to_string(c);
            std::string key;
            for (char ch : cols[c].name)
                key += char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
            formats[key] = f;
        }
    }

    std::string printed;
    {
        Output out(&printed);
        QueryPrinter printer(s, formats, out);
        printer.columns(cols);
        const long long rows = in.ConsumeIntegralInRange(0, 40);
        std::vector<std::string> texts(columnCount);
        std::vector<FieldValue> values(columnCount);
        for (long long r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < columnCount; ++c) {
                values[c].isNull = in.ConsumeIntegralInRange(0, 5) == 0;
                texts[c] = cols[c].kind == ColumnKind::Number ? numberText(in) : in.ConsumeRandomLengthString(80);
                values[c].data = texts[c].data();
                values[c].size = texts[c].size();
            }
            printer.row(values.data(), values.size());
        }
        printer.finish(rows);
        for (const auto& [variable, value] : printer.newValues())
            FUZZ_CHECK(!variable.empty());
        if (rows == 0 && s.feedback > 0)
            FUZZ_CHECK(printed.find("no rows selected") != std::string::npos);
    }
    return 0;
}
