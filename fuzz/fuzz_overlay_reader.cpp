// Any bytes go through the general reader (binary and text families), the
// writer and the JSON form. Besides the sanitizers, it checks that whatever
// was read is written as a complete file, and that the JSON form settles
// after one pass (JSON -> file -> JSON -> file gives the same bytes).
#include "overlay_file.h"
#include "overlay_json.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray throughJson(const overlay::OverlayRecords &records)
{
    overlay::OverlayRecords back;
    QString error;
    if (!overlay::RecordsFromJson(overlay::RecordsToJson(records), &back, &error))
        std::abort();  // the program's own JSON must be accepted
    return overlay::SerializeBinary(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    Document doc;
    overlay::ReadOverlayBytes(bytes, doc);
    overlay::OverlayRecords built;
    if (overlay::BuildRecords(doc, &built) == overlay::WriteStatus::Saved) {
        overlay::OverlayRecords again;
        if (overlay::ParseBinary(overlay::SerializeBinary(built), &again) != overlay::ParseStatus::Complete)
            std::abort();
    }

    overlay::OverlayRecords records;
    overlay::ParseBinary(bytes, &records);
    const QByteArray once = throughJson(records);
    overlay::OverlayRecords reparsed;
    if (overlay::ParseBinary(once, &reparsed) != overlay::ParseStatus::Complete || throughJson(reparsed) != once)
        std::abort();
    return 0;
}
