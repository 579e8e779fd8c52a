#include "platform/headless/runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/core/safe_input.h"
#include "platform/core/settings_store.h"
#include "platform/core/state_hash.h"
#include "platform/core/stop_signal.h"
#include "platform/core/world.h"
#include "platform/core/write_guard.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/script.h"
#include "platform/reflect.h"

namespace sky {

namespace {

using Json = nlohmann::json;

constexpr float kStep = 1.f / 60.f;
constexpr long kDefaultFrames = 600;

// What a dump prints: objects keep their keys in the order given.
using OJson = nlohmann::ordered_json;

// Single-precision values dumped as the shortest decimal that reads back as the same float,
// so a script sees 0.1 rather than 0.10000000149011612.
template <class J>
OJson Tidy(const J& v) {
    if (v.is_number_float()) {
        double d = v.template get<double>();
        float f = static_cast<float>(d);
        if (!std::isfinite(d) || static_cast<double>(f) != d) return OJson(d);
        char buf[32];
        for (int precision = 1; precision <= 9; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
            if (std::strtof(buf, nullptr) == f) return OJson(std::strtod(buf, nullptr));
        }
        return OJson(d);
    }
    if (v.is_array()) {
        OJson out = OJson::array();
        for (auto& e : v) out.push_back(Tidy(e));
        return out;
    }
    if (v.is_object()) {
        OJson out = OJson::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = Tidy(it.value());
        return out;
    }
    return OJson::parse(v.dump());
}

OJson Vector(Vec3 p) { return OJson::array({p.x, p.y, p.z}); }

// A name from the script, cut to a readable length for a message.
std::string Q(std::string_view s) { return "'" + Excerpt(s) + "'"; }

OJson ObjectSummary(GameObject& o) {
    OJson j = OJson::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeInHierarchy();
    j["position"] = Vector(o.position());
    return j;
}

// References in values set by a script resolve like those of a scene file.
class ScriptContext : public LoadContext {
public:
    explicit ScriptContext(Engine& e) : e_(e) {}
    ObjectRef ResolveObject(std::string_view path) override { return e_.world().FindPath(path); }
    TemplateRef ResolveTemplate(const std::string& name, std::string& error) override {
        return e_.loader().LoadTemplate(name, error);
    }

private:
    Engine& e_;
};

class Session {
public:
    Session(Engine& e, const HeadlessOptions& o, std::ostream& out, RecordingAudio& audio)
        : e_(e), o_(o), out_(out), audio_(audio) {}

    // Runs one line at the start of frame `frame`; returns an error message or "".
    std::string Run(const ScriptLine& l, long frame) {
        where_ = l.source + ":" + std::to_string(l.line) + ": ";
        std::string err = Dispatch(l, frame);
        if (!err.empty()) return where_ + err;
        if (IsInput(l.verb)) e_.ReportInput(l.text);
        return {};
    }

    bool quit = false;
    float dt = kStep;
    std::vector<Key> keysDown;

private:
    // Presses, releases, keys and focus changes the engine reports itself, whoever made them (a
    // script line or the autoplay pilot); the rest are reported here.
    static bool IsInput(ScriptVerb v) {
        return v == ScriptVerb::Call || v == ScriptVerb::Set || v == ScriptVerb::Dt;
    }

    std::string FindObject(const std::string& path, GameObject*& out) {
        out = e_.world().FindPath(path).get();
        if (!out) return "no object named " + Q(path);
        return {};
    }

    // Finds the object and component of a path; `comp` stays null for the Transform.
    std::string Resolve(const ScriptPath& p, GameObject*& obj, Component*& comp) {
        obj = nullptr;
        comp = nullptr;
        if (p.object == "*") {
            if (p.component == "Transform") return "'*' needs a component type, not 'Transform'";
            obj = e_.world().FindWithComponent(p.component).get();
            if (!obj) return "no object has a component " + Q(p.component);
        } else if (auto err = FindObject(p.object, obj); !err.empty()) {
            return err;
        }
        if (p.component == "Transform") return {};
        comp = obj->GetByTypeName(p.component);
        if (!comp) return "object " + Q(p.object) + " has no component " + Q(p.component);
        return {};
    }

    std::string Dispatch(const ScriptLine& l, long frame) {
        switch (l.verb) {
        case ScriptVerb::Call: return Call(l);
        case ScriptVerb::Press:
        case ScriptVerb::Release: {
            GameObject* obj = nullptr;
            if (auto err = FindObject(l.path.object, obj); !err.empty()) return err;
            if (!obj->GetByTypeName("Button")) return "object " + Q(l.path.object) + " has no component 'Button'";
            if (l.verb == ScriptVerb::Press) e_.PressButton(*obj);
            else e_.ReleaseButton(*obj);
            return {};
        }
        case ScriptVerb::Key:
            e_.KeyDown(l.key);
            keysDown.push_back(l.key);
            return {};
        case ScriptVerb::Set: return Set(l);
        case ScriptVerb::Dump: return Dump(l, frame);
        case ScriptVerb::Shot: {
            if (!o_.shot) return "shot: not available in this build";
            // Never onto a file the session keeps or reads.
            auto guarded = StoreFiles(e_.config().dataDir);
            guarded.push_back({o_.script, "the --script file"});
            guarded.push_back({o_.replay, "the --replay file"});
            if (auto clash = WriteClash(l.file, guarded); !clash.empty())
                return "shot: " + clash + "; write the picture to another file";
            std::string why;
            if (!o_.shot(l.file, why)) return "shot: " + (why.empty() ? "cannot write " + Q(l.file) : why);
            return {};
        }
        case ScriptVerb::Quit: quit = true; return {};
        case ScriptVerb::Dt: dt = l.dt; return {};
        case ScriptVerb::Focus: e_.ApplicationPause(l.focusLost); return {};
        }
        return "unknown verb";
    }

    std::string Call(const ScriptLine& l) {
        GameObject* obj = nullptr;
        Component* c = nullptr;
        if (auto err = Resolve(l.path, obj, c); !err.empty()) return err;
        const OpInfo* op = c && c->type() ? c->type()->op(l.path.member) : nullptr;
        if (!op) return Q(l.path.component) + " has no operation " + Q(l.path.member);
        if (op->arity == 0 && l.hasValue) return Excerpt(l.path.text) + ": takes no argument";
        if (auto err = op->call(*c, l.hasValue ? l.value : Json()); !err.empty()) return Excerpt(l.path.text) + ": " + err;
        return {};
    }

    std::string Set(const ScriptLine& l) {
        GameObject* obj = nullptr;
        Component* c = nullptr;
        if (auto err = Resolve(l.path, obj, c); !err.empty()) return err;
        ScriptContext ctx(e_);
        if (!c) {
            const std::string& f = l.path.member;
            if (f == "rotation" || f == "localRotation") {
                if (!l.value.is_number()) return Excerpt(l.path.text) + ": expected degrees, got " + Excerpt(detail::describe(l.value));
                if (f == "rotation") obj->setRotation(l.value.get<float>());
                else obj->transform().localRotation = l.value.get<float>();
                return {};
            }
            Vec3 v;
            if (f != "position" && f != "localPosition" && f != "scale")
                return "'Transform' has no field " + Q(f);
            if (auto err = Codec<Vec3>::read(v, l.value, ctx); !err.empty()) return Excerpt(l.path.text) + ": " + Excerpt(err, 200);
            if (f == "position") obj->setPosition(v);
            else if (f == "localPosition") obj->setLocalPosition(v);
            else obj->transform().localScale = l.value.size() == 2 ? Vec3(v.x, v.y, 1) : v;
            return {};
        }
        const FieldInfo* fi = c->type() ? c->type()->field(l.path.member) : nullptr;
        if (!fi && l.path.member == "enabled") {  // every component can be switched off
            if (!l.value.is_boolean()) return Excerpt(l.path.text) + ": expected true or false, got " + Excerpt(detail::describe(l.value));
            c->enabled = l.value.get<bool>();
            return {};
        }
        if (!fi) return Q(l.path.component) + " has no field " + Q(l.path.member);
        if (auto err = fi->set(*c, l.value, ctx); !err.empty()) return Excerpt(l.path.text) + ": " + Excerpt(err, 200);
        return {};
    }

    std::string Value(const DumpItem& item, OJson& v) {
        switch (item.kind) {
        case DumpItem::Scene: v = e_.activeScene(); return {};
        case DumpItem::Time: {
            v = OJson::object();
            v["timeScale"] = e_.timeScale();
            v["realtime"] = e_.realtimeSinceStartup();
            return {};
        }
        case DumpItem::Settings: {
            v = OJson::object();
            for (auto& [k, val] : e_.settings().All()) v[k] = val;
            return {};
        }
        case DumpItem::Sounds: {
            v = OJson::array();
            for (auto& s : audio_.TakeSince()) {
                OJson one = OJson::object();
                one["clip"] = s.clip;
                one["volume"] = s.volume;
                one["frame"] = s.frame;
                v.push_back(std::move(one));
            }
            return {};
        }
        case DumpItem::Count: v = e_.world().CountActiveWithTag(item.tag); return {};
        case DumpItem::Hash: {
            // Nothing changes within a dump line: one walk of the world serves every @hash.
            if (lineHash_.empty()) {
                char hex[17];
                std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(StateHash(e_)));
                lineHash_ = hex;
            }
            v = lineHash_;
            return {};
        }
        case DumpItem::Object: {
            GameObject* obj = nullptr;
            if (auto err = FindObject(item.path.object, obj); !err.empty()) return err;
            v = ObjectSummary(*obj);
            return {};
        }
        case DumpItem::Member: break;
        }
        GameObject* obj = nullptr;
        Component* c = nullptr;
        if (auto err = Resolve(item.path, obj, c); !err.empty()) return err;
        const std::string& f = item.path.member;
        if (!c) {
            if (f == "position") v = Vector(obj->position());
            else if (f == "localPosition") v = Vector(obj->localPosition());
            else if (f == "rotation") v = obj->rotation();
            else if (f == "localRotation") v = obj->transform().localRotation;
            else if (f == "scale") v = Vector(obj->transform().localScale);
            else return "'Transform' has no field " + Q(f);
            return {};
        }
        const FieldInfo* fi = c->type() ? c->type()->field(f) : nullptr;
        if (!fi && f == "enabled") {
            v = c->enabled;
            return {};
        }
        if (!fi) return Q(item.path.component) + " has no field " + Q(f);
        v = Tidy(fi->get(*c));
        return {};
    }

    std::string Dump(const ScriptLine& l, long frame) {
        // Keys in the order written, which a JSON object of the library would sort.
        lineHash_.clear();
        std::string line = "{\"frame\":" + std::to_string(frame);
        for (const DumpItem& item : l.items) {
            OJson v;
            if (auto err = Value(item, v); !err.empty()) return err;
            line += "," + Json(item.key).dump() + ":" + Tidy(v).dump();
        }
        line += "}\n";
        out_ << line;
        out_.flush();
        return {};
    }

    Engine& e_;
    const HeadlessOptions& o_;
    std::ostream& out_;
    RecordingAudio& audio_;
    std::string where_;
    std::string lineHash_;
};

// What a whole file holds, read once before the run so that a line that does not parse stops
// it before anything happens, in constant memory however long the file is.
struct Survey {
    long lastFrame = -1;
    bool dumpsSounds = false;
};

void SurveyLine(const ScriptLine& l, Survey& s) {
    s.lastFrame = std::max(s.lastFrame, l.frame);
    for (const DumpItem& d : l.items) s.dumpsSounds = s.dumpsSounds || d.kind == DumpItem::Sounds;
}

bool SurveyFile(const std::filesystem::path& file, Survey& s, std::string& error) {
    if (file.empty()) return true;
    ScriptReader r;
    if (!r.Open(file, error)) return false;
    ScriptLine l;
    while (r.Next(l, error)) SurveyLine(l, s);
    return error.empty();
}

// The lines of the replay and of the script, merged by frame as they are read: within a frame
// the replay's lines come before the script's. The replay may be a file or lines already read.
class LineFeed {
public:
    bool Open(const std::filesystem::path& first, const Script* firstLines, const std::filesystem::path& second,
              std::string& error) {
        if (firstLines) {
            sources_[0].lines = &firstLines->lines;
            if (!Fill(sources_[0], error)) return false;
        }
        const std::filesystem::path* files[2] = {firstLines ? nullptr : &first, &second};
        for (int i = 0; i < 2; ++i) {
            if (!files[i] || files[i]->empty()) continue;
            if (!sources_[i].reader.Open(*files[i], error) || !Fill(sources_[i], error)) return false;
        }
        return true;
    }

    // The next line due at `frame`, or null when there is none (or `error` is set).
    ScriptLine* Next(long frame, std::string& error) {
        Source* pick = nullptr;
        for (Source& s : sources_)
            if (s.has && s.line.frame <= frame && (!pick || s.line.frame < pick->line.frame)) pick = &s;
        if (!pick) return nullptr;
        current_ = std::move(pick->line);
        if (!Fill(*pick, error)) return nullptr;
        return &current_;
    }

private:
    struct Source {
        ScriptReader reader;
        const std::vector<ScriptLine>* lines = nullptr;  // instead of the reader
        size_t next = 0;
        ScriptLine line;
        bool has = false;
    };
    static bool Fill(Source& s, std::string& error) {
        if (s.lines) {
            s.has = s.next < s.lines->size();
            if (s.has) s.line = (*s.lines)[s.next++];
            return true;
        }
        s.has = s.reader.Next(s.line, error);
        return error.empty();
    }
    Source sources_[2];
    ScriptLine current_;
};

}  // namespace

namespace {
// Sounds are heard by a recorder while a run lasts: the one the caller installed or one of our
// own; what it kept before, and the engine's own audio, come back when the run ends.
class HeardSounds {
public:
    HeardSounds(Engine& engine, bool keepClips) : engine_(engine), previous_(engine.audio()) {
        audio_ = dynamic_cast<RecordingAudio*>(engine.audio());
        if (!audio_) {
            own_ = std::make_unique<RecordingAudio>();
            audio_ = own_.get();
            engine.SetAudio(audio_);
        }
        keptBefore_ = audio_->keep;
        audio_->keep = keepClips;
    }
    ~HeardSounds() {
        KeepAsBefore();
        if (own_) engine_.SetAudio(previous_);
    }
    void KeepAsBefore() { audio_->keep = keptBefore_; }
    HeardSounds(const HeardSounds&) = delete;
    HeardSounds& operator=(const HeardSounds&) = delete;
    RecordingAudio& audio() { return *audio_; }

private:
    Engine& engine_;
    AudioOut* previous_;
    RecordingAudio* audio_ = nullptr;
    std::unique_ptr<RecordingAudio> own_;
    bool keptBefore_ = false;
};

// Plays up to `limit` frames, running each frame's lines before it; returns the exit status and
// sets `frame` to the frames played.
int PlayFrames(Engine& engine, const HeadlessOptions& o, LineFeed& feed, Session& session, long limit,
               std::ostream& err, long& frame) {
    int status = 0;
    std::string error;
    frame = 0;
    while (frame < limit) {
        // Told to stop from outside (a signal): end here, as a quit does, saving on the way out.
        if (StopRequested()) break;
        session.dt = kStep;
        // The pilot acts first, where a replay of its recording puts its lines.
        if (o.beforeFrame) o.beforeFrame(engine);
        // A quit ends its frame after everything else of that frame: a recording ends on the
        // quit of the session it came from, whose other lines of that frame had already run.
        bool quitHere = false;
        while (ScriptLine* l = feed.Next(frame, error)) {
            if (l->verb == ScriptVerb::Quit) {
                quitHere = true;
                continue;
            }
            if (auto e = session.Run(*l, frame); !e.empty()) {
                error = e;
                break;
            }
        }
        if (!error.empty()) {
            err << "skyhen: " << error << '\n';
            status = 2;
            break;
        }
        if (quitHere) break;
        engine.Frame(session.dt);
        // A scripted key is down for exactly its own frame.
        for (Key k : session.keysDown) engine.KeyUp(k);
        session.keysDown.clear();
        ++frame;
        if (engine.quitRequested()) break;
        if (o.afterFrame && !o.afterFrame(engine)) break;
    }
    return status;
}
}  // namespace

int RunHeadless(Engine& engine, const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
    EngineScope scope(engine);  // the run's frames, and everything the script reads, are this engine's
    Survey survey;
    std::string error;
    if (!SurveyFile(o.script, survey, error) || (!o.replayScript && !SurveyFile(o.replay, survey, error))) {
        err << "skyhen: " << error << '\n';
        return 2;
    }
    if (o.replayScript)
        for (const ScriptLine& l : o.replayScript->lines) SurveyLine(l, survey);
    LineFeed feed;
    if (!feed.Open(o.replay, o.replayScript, o.script, error)) {
        err << "skyhen: " << error << '\n';
        return 2;
    }

    HeardSounds sounds(engine, survey.dumpsSounds);
    Recorder recorder;
    if (!o.record.empty() && !recorder.Open(o.record, engine.config().seed, o.scene, error)) {
        err << "skyhen: --record: " << error << '\n';
        return 2;
    }

    LoadError loadError;
    bool loaded = o.sceneFile.empty() ? engine.LoadSceneNow(o.scene, &loadError)
                                      : engine.LoadSceneFile(o.sceneFile, o.scene, &loadError);
    if (!loaded) {
        err << "skyhen: " << loadError.message << '\n';
        return 1;
    }

    long limit = o.frames >= 0 ? o.frames : survey.lastFrame < 0 ? kDefaultFrames : survey.lastFrame + 1;
    Session session(engine, o, out, sounds.audio());
    if (recorder.isOpen()) recorder.Listen(engine);
    long frame = 0;
    int status = PlayFrames(engine, o, feed, session, limit, err, frame);
    sounds.KeepAsBefore();  // what the game plays as it quits is not the run's
    if (recorder.isOpen()) recorder.Finish(frame);
    engine.ApplicationQuit();
    return status;
}

// ---- recordings -----------------------------------------------------------------------------

Recorder::~Recorder() {
    StopListening();
    // Not finished (the session stopped before it began): the file asked for is left as it was.
    if (!out_.is_open()) return;
    out_.close();
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
}

bool Recorder::Open(const std::filesystem::path& file, uint64_t seed, int scene, std::string& error) {
    RecordingHeader header;
    header.seed = seed;
    header.scene = scene;
    return Open(file, header, error);
}

void Recorder::Listen(Engine& engine) {
    StopListening();
    listening_ = &engine;
    engine.SetInputObserver([this, &engine](const std::string& line) { Line(engine.frameCount(), line); });
}

void Recorder::StopListening() {
    if (listening_) listening_->SetInputObserver(nullptr);
    listening_ = nullptr;
}

bool Recorder::Open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error) {
    // The recording goes to a file of its own beside the target and takes the target's name
    // only when it is complete, so a session that stops early never leaves a torn file there.
    // (A crash leaves the partial recording in that hidden file, beside the target.)
    std::string pattern = TempBeside(file, error).string();
    if (pattern.empty()) return false;
    out_.open(pattern, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write '" + Excerpt(file.string(), 200) + "' (" + std::strerror(errno) + ")";
        ::unlink(pattern.c_str());
        return false;
    }
    file_ = file;
    temp_ = pattern;
    failed_ = false;
    out_ << header.Line() << '\n';
    out_.flush();
    return true;
}

void Recorder::Line(long frame, const std::string& text) {
    if (!out_.is_open() || failed_) return;
    out_ << frame << ' ' << text << '\n';
    // Flushed at once: a session that crashes still leaves what led up to it.
    out_.flush();
    if (!out_) {
        failed_ = true;
        std::cerr << "skyhen: recording '" << Excerpt(file_.string(), 200)
                  << "': the disk refused a write; the rest of this session is not recorded\n";
    }
}

void Recorder::Finish(long frames) {
    StopListening();
    if (!out_.is_open()) return;
    Line(frames, "quit");
    out_.close();
    std::error_code ec;
    std::filesystem::rename(temp_, file_, ec);
    if (ec) {
        std::cerr << "skyhen: recording '" << Excerpt(file_.string(), 200) << "': cannot be saved there ("
                  << ec.message() << "); it is in '" << Excerpt(temp_.string(), 200) << "'\n";
    }
}

std::string DumpNow(Engine& engine, std::string_view items, std::string& error) {
    EngineScope scope(engine);
    Script script;
    if (!ParseScript(std::to_string(engine.frameCount()) + " dump " + std::string(items), "dump", script, error)) return {};
    if (script.lines.size() != 1) {
        error = "expected one dump line";
        return {};
    }
    RecordingAudio audio;
    HeadlessOptions options;
    std::ostringstream out;
    Session session(engine, options, out, audio);
    error = session.Run(script.lines.front(), engine.frameCount());
    return error.empty() ? out.str() : std::string();
}

}  // namespace sky
