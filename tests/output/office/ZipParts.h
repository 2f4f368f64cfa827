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
inline bool writeZip(const QString& file, const ZipParts& parts, const char* folderEntry = nullptr)
{
    int err = 0;
    zip_t* za = zip_open(file.toStdString().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    if (folderEntry)
        zip_dir_add(za, folderEntry, ZIP_FL_ENC_UTF_8);
    for (const auto& [name, data] : parts) {
        zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
        zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    return zip_close(za) == 0;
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
