// The manifest document of an unpacked package (its keys in manifest.h).
#include "unpackparts.h"

#include "manifest.h"
#include "package/infofields.h"
#include "text/hex.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

namespace pakscope::roundtrip {

// Builds the whole document in memory before creating the file, so the entries must already carry
// their final sizes, hashes and notes.
bool WriteManifest(UnpackFolder& folder, const PackageHeader& header, const std::string& rule,
                   const PackageInfoBlock& block, const QJsonArray& jsonEntries,
                   std::string& error) {
    QJsonObject head;
    // The casts choose QJsonValue's 64-bit integer form, which keeps the header's numbers exact.
    head["HeaderSize"] = qint64(header.HeaderSize);
    head["FileSize"] = qint64(header.FileSize);
    head["InfoOffset"] = qint64(header.InfoOffset);
    head["header_size_rule"] = QString::fromStdString(rule);
    QJsonObject info;
    for (const InfoText& t : kInfoTexts)
        info[t.key] = QString::fromStdString(InfoTextShown(block, t));
    QJsonArray values;
    for (std::size_t k = 0; k < info::kOtherValueCount; ++k)
        values.append(InfoValue(block, k));
    info["values"] = values;
    // The whole block in hex, beside the texts and values read out of it above.
    info["raw"] = QString::fromStdString(text::ToHex(block));
    QJsonObject root;
    root["version"] = kManifestVersion;
    root["header"] = head;
    root["info"] = info;
    root["entries"] = jsonEntries;
    const std::string name(kManifestName);
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // create() fails if the name is already taken, and records the file so that a run that is not
    // committed removes it.
    files::Fd manifest = folder.create(Place::Top, name);
    // Each step runs only if the one before succeeded. close() is checked too, since a write error
    // may surface only there.
    if (!manifest.ok() ||
        !files::WriteAll(manifest.get(),
                         std::span(reinterpret_cast<const std::uint8_t*>(json.constData()),
                                   std::size_t(json.size()))) ||
        !manifest.close()) {
        // pathOf names the file under DIR, even while it really lies in the hidden folder.
        error = "cannot write " + folder.pathOf(Place::Top, name).string() + ": " +
                std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace pakscope::roundtrip
