#pragma once
// Zip archives written and read with the archive library directly, independently of the
// package code under test: part name -> bytes.
#include <QString>
#include <map>
#include <string>
#include <zip.h>

namespace xoqtest {

using ZipParts = std::map<std::string, std::string>;

// folderEntry: a directory entry written before the parts, as some office programs leave one.
// level: the deflate level of every part (0 the library's default).
inline bool writeZip(const QString& file, const ZipParts& parts, const char* folderEntry = nullptr, zip_uint32_t level = 0)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    if (folderEntry)
        zip_dir_add(za, folderEntry, ZIP_FL_ENC_UTF_8);
    for (const auto& [name, data] : parts) {
        zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
        const zip_int64_t i = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (i >= 0 && level != 0)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, level);
    }
    return zip_close(za) == 0;
}

// Every part stored unpacked, so that a test can change a byte of a part's data in the archive
// behind its checksum.
inline bool writeStoredZip(const QString& file, const ZipParts& parts)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const auto& [name, data] : parts) {
        const zip_int64_t i = zip_file_add(za, name.c_str(), zip_source_buffer(za, data.data(), data.size(), 0), 0);
        if (i >= 0)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0;
}

// Adds count parts holding the same data to an existing archive: "extra/part1.bin" and on,
// at deflate level 1 (which still packs zeros about a thousand to one), or stored (ZIP_CM_STORE:
// many small parts are written much faster so).
inline bool addRepeatedParts(const QString& file, int count, const std::string& data,
                             zip_int32_t method = ZIP_CM_DEFLATE)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), 0, &err);
    if (!za)
        return false;
    for (int k = 1; k <= count; ++k) {
        zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
        const std::string name = "extra/part" + std::to_string(k) + ".bin";
        const zip_int64_t i = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(s);
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(i), method, method == ZIP_CM_DEFLATE ? 1 : 0);
    }
    return zip_close(za) == 0;
}

// Adds a part under any name the archive can hold, "../x.xml" too, to an existing archive.
inline bool addPart(const QString& file, const char* name, const std::string& data)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), 0, &err);
    if (!za)
        return false;
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    if (zip_file_add(za, name, s, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(s);
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

// Removes a part from an existing archive.
inline bool removePart(const QString& file, const char* name)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), 0, &err);
    if (!za)
        return false;
    const zip_int64_t i = zip_name_locate(za, name, 0);
    if (i < 0 || zip_delete(za, zip_uint64_t(i)) != 0) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

// The packed bytes of a part as the archive stores them, not inflated; empty when missing.
inline std::string packedPart(const QString& file, const char* name)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), ZIP_RDONLY, &err);
    if (!za)
        return {};
    std::string data;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE)) {
        if (zip_file_t* f = zip_fopen(za, name, ZIP_FL_COMPRESSED)) {
            data.resize(st.comp_size);
            if (zip_fread(f, data.data(), st.comp_size) != zip_int64_t(st.comp_size))
                data.clear();
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return data;
}

inline ZipParts readZip(const QString& file)
{
    ZipParts parts;
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts[st.name] = data;
    }
    zip_discard(za);
    return parts;
}

}
