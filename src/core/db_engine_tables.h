// The engine's nine data tables, read from the "data/" folder during set-up:
//   DBKeyMap       (key actions and their default keys)
//   DBVynChar      (characters of the novel module)
//   DBBGMMode      (music room)
//   DBCGMode       (picture gallery; two objects)
//   DBRPMode       (scene replay)
//   DBUIModule     (widget templates)
//   DBUILayout     (placed widgets)
//   DBVoiceVolume  (characters whose voice volume can be set)
//   DBSystemVoice  (system voices per character)
// and GxEngineTables, the object that holds them for the whole run.
//
// A record's members are the table's columns in column order and carry the
// column names, ID first. Records are indexed by ID and never move.
#pragma once

#include <cstdint>
#include <vector>

#include "core/db_base.h"
#include "core/key_map_record.h"

struct DBVynCharRecord : GxDBRecord {
    int32_t ID = 0;
    GxWString CharName;
    int32_t SubLayerNum = 0;
    GxWString StandPath;
    GxWString FacePath;
    GxWString VoicePath;  // folder of the voice files, ending in its separator; "*" or empty: none
    int32_t VoiceVolumeID = 0;
    GxWString NCProjPath;
    GxWString Comment;
};

struct DBBGMModeRecord : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString FileName;
    uint32_t LoopPosTime = 0;
    int32_t ButtonIndex = 0;
};

struct DBCGModeRecord : GxDBRecord {
    int32_t ID = 0;
    int32_t Group = 0;
    GxWString Thumbnail;
    GxWString FileName[32];
    int32_t Count = 0;
};

struct DBRPModeRecord : GxDBRecord {
    int32_t ID = 0;
    int32_t Group = 0;
    GxWString Thumbnail;
    GxWString Label;
    GxWString Help;
};

struct DBUIModuleRecord : GxDBRecord {
    int32_t ID = 0;
    int32_t UIType = 0;
    GxWString Name;
    GxWString ImageSetName;
    GxWString ImageName;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ClientLeft = 0;
    int32_t ClientTop = 0;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t ShapeType = 0;
    int32_t FontIndex = 0;
    int32_t AnimeSpeed = 0;
};

struct DBUILayoutRecord : GxDBRecord {
    int32_t ID = 0;
    GxWString ParentName;
    int32_t ParentIndex = 0;
    GxWString ModuleName;
    GxWString TaskName;
    int32_t TaskIndex = 0;
    int32_t Create = 0;
    int32_t Visible = 0;
    int32_t Enabled = 0;
    float Left = 0.0f;
    float Top = 0.0f;
    float OrderZ = 0.0f;
    int32_t GroupID = 0;
    GxWString Text;
    GxWString Label;
    int32_t SystemSoundID = 0;
    int32_t Value = 0;
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t AutoHelpTime = 0;
    GxWString Descript;
};

struct DBVoiceVolumeRecord : GxDBRecord {
    int32_t ID = 0;
    int32_t PanelVisible = 0;
    int32_t PanelOrder = 0;
    GxWString FacePanelFileName;
    GxWString SoundTestFileName;
    int32_t SystemVoiceExist = 0;
    int32_t SystemVoiceEnabled = 0;
    GxWString Comment;
};

struct DBSystemVoiceRecord : GxDBRecord {
    int32_t ID = 0;
    GxWString Comment;
    GxWString VoicePath;
    GxWString VoiceFileName[24];  // element k: the file of system-voice kind k; empty = none
};

// The record type is in key_map_record.h, shared with the key bindings.
class DBKeyMap : public GxDBTable<DBKeyMapRecord, kGxKeyMapCapacity>, public GxKeyMapTableBase {
public:
    using Record = DBKeyMapRecord;
    DBKeyMap();
    const DBKeyMapRecord* GetKeyMapRecord(int32_t id) const override { return GetRecord(id); }
};

class DBVynChar : public GxDBTable<DBVynCharRecord, 80> {
public:
    using Record = DBVynCharRecord;
    DBVynChar();
};

class DBBGMMode : public GxDBTable<DBBGMModeRecord, 60> {
public:
    using Record = DBBGMModeRecord;
    DBBGMMode();
};

class DBCGMode : public GxDBTable<DBCGModeRecord, 320> {
public:
    using Record = DBCGModeRecord;
    DBCGMode();
};

class DBRPMode : public GxDBTable<DBRPModeRecord, 320> {
public:
    using Record = DBRPModeRecord;
    DBRPMode();
};

// Positions and sizes the UI tables give are kept within plus or minus this
// (pixels) at load: widgets add them up (a parent's place, the client offset,
// the size), and a value near the 32-bit limit made those sums overflow.
inline constexpr int32_t kGxUITableCoordinateLimit = 1 << 20;

class DBUIModule : public GxDBTable<DBUIModuleRecord, 512> {
public:
    using Record = DBUIModuleRecord;
    DBUIModule();
    // Loads the rows, then clamps sizes and client areas to the limit.
    bool Load(const GxWChar* path) override;
};

class DBUILayout : public GxDBTable<DBUILayoutRecord, 1024> {
public:
    using Record = DBUILayoutRecord;
    DBUILayout();
    // Loads the rows, then clamps the places to the limit (a NaN to 0).
    bool Load(const GxWChar* path) override;
};

class DBVoiceVolume : public GxDBTable<DBVoiceVolumeRecord, 32> {
public:
    using Record = DBVoiceVolumeRecord;
    DBVoiceVolume();
};

class DBSystemVoice : public GxDBTable<DBSystemVoiceRecord, 32> {
public:
    using Record = DBSystemVoiceRecord;
    DBSystemVoice();
};

// The engine's tables. One object lives for the whole run; tests build their
// own and put it in place. Loops over every ID of a table read through
// PeekRecord, so the rows never stored take no memory.
struct GxEngineTables {
    DBKeyMap m_KeyMap;
    DBVynChar m_VynChar;
    DBBGMMode m_BGMMode;
    DBCGMode m_CGMode;        // the gallery as the extras screens list it
    DBCGMode m_CGModeViewer;  // the same file; after GxSplitCGFileNames, the viewer's extra parts
    DBRPMode m_RPMode;
    DBUIModule m_UIModule;
    DBUILayout m_UILayout;
    DBVoiceVolume m_VoiceVolume;
    DBSystemVoice m_SystemVoice;

    // A table file the load could not use: a damaged one (rows that are no
    // table rows), or an empty or unreadable one of the tables the screens
    // and the story need (characters, widget templates, layouts:
    // `m_Required`). A missing file is not listed: a game that lacks a
    // screen may leave its table out.
    struct FileProblem {
        GxWString m_Path;
        bool m_Required = false;
    };

    // The set-up's loads from "data/", in order; a missing table stays empty.
    // Set-up then calls GxSplitCGFileNames (core_lookups.h) on the current
    // tables and tells the player of the files returned.
    std::vector<FileProblem> LoadAll();
};

GxEngineTables& GxGetEngineTables();
// Puts the given tables in place of the built-in ones (null puts those back)
// and returns the previous ones.
GxEngineTables* GxSetEngineTables(GxEngineTables* tables);
