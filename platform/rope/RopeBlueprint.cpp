/*
 * Turns a path of control points into evenly spaced rope particles, and reads and writes the
 * settings and path as JSON. FlushEvents() cleans a copy of the path, measures it into an arc
 * length table, picks an element count, places the particles and takes the rest lengths from the
 * gaps between them. Edits change nothing generated until it runs again; IsDirty() compares the
 * current inputs with those it recorded. Files hold the inputs alone, so a blueprint just read has
 * no particles yet.
 */
#include "platform/rope/RopeBlueprint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace {
// This floor also gives the table at least 65 entries, so PlaceParticle() can read sample + 1 even
// on a path of zero length.
constexpr int kSamplesPerSegment = 64;

// Tangents are offsets, so each is added to its own point. With points at x = 0 and 3, an out
// tangent of 1 and an in tangent of −1, the inner positions are 1 and 2, and t = 0.5 gives 0.375 +
// 0.75 + 0.375 = 1.5.
Vec3 Bezier(const RopeControlPoint& a, const RopeControlPoint& b, float t) {
    Vec3 p0 = a.position, p1 = a.position + a.outTangent, p2 = b.position + b.inTangent, p3 = b.position;
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

bool Finite(Vec3 v) { return IsFinite(v); }
}  // namespace

void RopeBlueprint::ClearPath() { path_.clear(); }

void RopeBlueprint::AddControlPoint(Vec3 position, Vec3 inTangent, Vec3 outTangent, Vec3 normal, float mass,
                                    float rotationalMass, float thicknessFactor, int32_t filter, ColorRGBA color,
                                    std::string name) {
    RopeControlPoint p;
    p.name = std::move(name);
    p.position = position;
    p.inTangent = inTangent;
    p.outTangent = outTangent;
    p.normal = normal;
    p.mass = mass;
    p.rotationalMass = rotationalMass;
    p.thicknessFactor = thicknessFactor;
    p.filter = static_cast<uint32_t>(filter);
    p.color = color;
    path_.push_back(std::move(p));
}

// pooledParticles is not compared because generation never reads it: changing the pool size alone
// needs no FlushEvents().
bool RopeBlueprint::IsDirty() const {
    return !generated_ || generatedResolution_ != resolution || generatedThickness_ != thickness ||
           generatedPath_ != path_;
}

int RopeBlueprint::PooledParticleCount() const { return std::clamp(pooledParticles, 0, kMaxParticles); }

namespace {
// Samples along the path with their arc length: particles placed by interpolating it land within
// a fraction of a millimetre of equal spacing.
struct ArcLengthTable {
    // Starts at 0 and never decreases, which PlaceParticle()'s forward search relies on.
    std::vector<float> cumulative;  // arc length at each sample
    // 1.25 is a quarter of the way through segment 1; a whole number falls on a control point.
    std::vector<float> params;      // segment index + t, per sample
    float Length() const { return cumulative.back(); }
};

// The path as generation uses it: non-finite values zeroed, and at least two points.
std::vector<RopeControlPoint> UsablePath(const std::vector<RopeControlPoint>& original) {
    // A copy is cleaned so that path_ keeps what the caller set, for files and for IsDirty().
    std::vector<RopeControlPoint> path = original;
    for (RopeControlPoint& p : path) {
        // A non-finite point would poison every particle near it; keep the rope finite instead.
        if (!Finite(p.position)) p.position = Vec3{};
        if (!Finite(p.inTangent)) p.inTangent = Vec3{};
        if (!Finite(p.outTangent)) p.outTangent = Vec3{};
    }
    if (path.empty()) {
        Log::Warning("RopeBlueprint: the path has no control points; the rope is two particles at its origin");
        path.push_back(RopeControlPoint{});
    }
    // Doubling the point makes one segment, since later steps read path[s + 1] and count size() −
    // 1 segments. An empty path passes through here too.
    if (path.size() == 1) path.push_back(path.front());
    return path;
}

// Rough length of segment s (16 chords), to choose its sample count.
float RoughSegmentLength(const std::vector<RopeControlPoint>& path, size_t s) {
    // Chords cut corners, so this comes out at or below the curve's length, which is close enough
    // for choosing a sampling density.
    float len = 0.0f;
    Vec3 prev = path[s].position;
    for (int k = 1; k <= 16; ++k) {
        Vec3 p = Bezier(path[s], path[s + 1], static_cast<float>(k) / 16.0f);
        len += Distance(prev, p);
        prev = p;
    }
    return len;
}

// `spacing` is the wanted particle spacing (0 when unknown): a segment gets 32 samples per
// particle it will carry, at least kSamplesPerSegment.
ArcLengthTable MeasurePath(const std::vector<RopeControlPoint>& path, float spacing) {
    const size_t segments = path.size() - 1;
    std::vector<int> perSegment(segments, kSamplesPerSegment);
    size_t total = 0;
    for (size_t s = 0; s < segments; ++s) {
        float len = RoughSegmentLength(path, s);
        if (spacing > 0.0f && std::isfinite(len)) {
            // A 1 m segment at 0.2 m spacing gets 32 · 1 / 0.2 = 160 samples; 0.25 m would give 40
            // and is raised to 64. The clamp comes before the cast because a huge quotient would
            // not fit an int.
            double wanted = std::ceil(32.0 * len / spacing);
            perSegment[s] = static_cast<int>(std::clamp(wanted, static_cast<double>(kSamplesPerSegment), 8192.0));
        }
        total += static_cast<size_t>(perSegment[s]);
    }
    ArcLengthTable table;
    table.cumulative.reserve(total + 1);
    table.params.reserve(total + 1);
    table.cumulative.push_back(0.0f);
    table.params.push_back(0.0f);
    Vec3 previous = path.front().position;
    for (size_t s = 0; s < segments; ++s) {
        // k starts at 1 because t = 0 is already in the table, as the previous segment's last
        // sample or the entry pushed above.
        for (int k = 1; k <= perSegment[s]; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(perSegment[s]);
            Vec3 p = Bezier(path[s], path[s + 1], t);
            table.cumulative.push_back(table.cumulative.back() + Distance(previous, p));
            table.params.push_back(static_cast<float>(s) + t);
            previous = p;
        }
    }
    return table;
}

// E = ceil(length · resolution / (2 · radius)), at least 1, capped so the rope has at most
// kMaxParticles particles. The measured length carries float rounding of about a part in 10⁶
// (more for long ropes), so a count within a part in 10⁵ of a whole number is that number: a
// resolution chosen to give N particles gives N, not N + 1.
int ElementCount(float length, float resolution, float radius) {
    if (radius > 0.0f && std::isfinite(resolution) && resolution > 0.0f) {
        // Length 1, resolution 1 and radius 0.1 make 5; if rounding turned that into 5.00001,
        // subtracting 0.001 would still give 5 elements. Length 1.05 makes 5.25 and rounds up to
        // 6. Above 100 elements the relative margin is the larger.
        const double exact = static_cast<double>(length) * resolution / (2.0 * radius);
        double wanted = std::ceil(exact - std::max(1e-3, 1e-5 * exact));
        if (wanted > RopeBlueprint::kMaxParticles - 1) {
            Log::Warning("RopeBlueprint: " + std::to_string(static_cast<long long>(wanted) + 1) +
                         " particles requested; capped at " + std::to_string(RopeBlueprint::kMaxParticles));
            wanted = RopeBlueprint::kMaxParticles - 1;
        }
        return std::max(1, static_cast<int>(wanted));
    }
    if (length > 0.0f) {
        Log::Warning("RopeBlueprint: resolution and thickness must be positive to space particles; "
                     "the rope is a single element");
    }
    return 1;
}

// Particle i of `elements` + 1, equally spaced along the path by arc length; `sample` is the
// table position to search from (particles are placed in order).
RopeBlueprintParticle PlaceParticle(const std::vector<RopeControlPoint>& path, const ArcLengthTable& table, int i,
                                    int elements, float radius, size_t& sample) {
    const size_t segments = path.size() - 1;
    const std::vector<float>& cumulative = table.cumulative;
    const float length = table.Length();
    float target = length * static_cast<float>(i) / static_cast<float>(elements);
    while (sample + 2 < cumulative.size() && cumulative[sample + 1] < target) ++sample;
    // The search stops early enough that sample + 1 exists here. It only moves forward, so calls
    // must come with i rising and pass the same sample along, starting at 0.
    float segLen = cumulative[sample + 1] - cumulative[sample];
    float f = segLen > 0.0f ? std::clamp((target - cumulative[sample]) / segLen, 0.0f, 1.0f) : 0.0f;
    float param = table.params[sample] + (table.params[sample + 1] - table.params[sample]) * f;
    // A param of 2.3 is segment 2 at t = 0.3. At the path's end param equals the segment count, so
    // the index is held to the last segment and t becomes 1.
    size_t seg = std::min(static_cast<size_t>(param), segments - 1);
    float t = std::clamp(param - static_cast<float>(seg), 0.0f, 1.0f);
    // Rounding in target could leave the last particle just short of the end, so its segment and t
    // are set outright and it takes the last control point's properties.
    if (i == elements) {
        seg = segments - 1;
        t = 1.0f;
    }
    const RopeControlPoint& a = path[seg];
    const RopeControlPoint& b = path[seg + 1];
    RopeBlueprintParticle p;
    p.position = i == 0 ? path.front().position : (i == elements ? path.back().position : Bezier(a, b, t));
    p.normal = Lerp(a.normal, b.normal, t).Normalized();
    if (p.normal.SqrLength() == 0.0f) p.normal = Vec3::Up();
    float mass = a.mass + (b.mass - a.mass) * t;
    // A mass of 0 means fixed in place, so that is what a non-finite mass turns into.
    p.mass = std::isfinite(mass) ? mass : 0.0f;
    float factor = a.thicknessFactor + (b.thicknessFactor - a.thicknessFactor) * t;
    // A negative factor is held to radius 0, while a non-finite one is ignored and leaves the
    // plain radius.
    p.radius = std::isfinite(factor) ? std::max(0.0f, radius * factor) : radius;
    // A bit word can't be blended, so one is copied whole; t = 0.5 takes the later point's.
    p.filter = t < 0.5f ? a.filter : b.filter;
    p.color = LerpUnclamped(a.color, b.color, t);
    return p;
}
}  // namespace

void RopeBlueprint::FlushEvents() {
    generated_ = true;
    generatedPath_ = path_;
    generatedResolution_ = resolution;
    generatedThickness_ = thickness;

    const float radius = std::isfinite(thickness) && thickness > 0.0f ? thickness : 0.0f;
    const std::vector<RopeControlPoint> path = UsablePath(path_);
    // Distance between particle centres: thickness 0.1 at resolution 2 gives 0.1 m. Unusable
    // settings give 0, which leaves MeasurePath() at its default sampling.
    const float spacing = radius > 0.0f && std::isfinite(resolution) && resolution > 0.0f ? 2.0f * radius / resolution
                                                                                          : 0.0f;
    const ArcLengthTable table = MeasurePath(path, spacing);
    pathLength_ = table.Length();
    const int elements = ElementCount(pathLength_, resolution, radius);

    particles_.clear();
    particles_.reserve(static_cast<size_t>(elements) + 1);
    // Shared by the PlaceParticle() calls, so the table is walked once in total, not once per
    // particle.
    size_t sample = 0;
    for (int i = 0; i <= elements; ++i) particles_.push_back(PlaceParticle(path, table, i, elements, radius, sample));
    // Chords between the generated particles: a new rope is at rest.
    restLengths_.clear();
    restLengths_.reserve(static_cast<size_t>(elements));
    // On a bend a chord is shorter than its arc, so the rest lengths can add up to less than
    // pathLength_.
    for (int i = 0; i < elements; ++i) {
        restLengths_.push_back(
            Distance(particles_[static_cast<size_t>(i)].position, particles_[static_cast<size_t>(i) + 1].position));
    }
}

// [SECTION] File codec

namespace {
void ReadControlPoint(RopeControlPoint& p, const Json& j, const ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a control point {\"position\", ...}", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        ReadContext c = ctx.Child(k);
        if (k == "name") FieldCodec<std::string>::Read(p.name, it.value(), c);
        else if (k == "position") FieldCodec<Vec3>::Read(p.position, it.value(), c);
        else if (k == "inTangent") FieldCodec<Vec3>::Read(p.inTangent, it.value(), c);
        else if (k == "outTangent") FieldCodec<Vec3>::Read(p.outTangent, it.value(), c);
        else if (k == "normal") FieldCodec<Vec3>::Read(p.normal, it.value(), c);
        else if (k == "mass") FieldCodec<float>::Read(p.mass, it.value(), c);
        else if (k == "rotationalMass") FieldCodec<float>::Read(p.rotationalMass, it.value(), c);
        else if (k == "thicknessFactor") FieldCodec<float>::Read(p.thicknessFactor, it.value(), c);
        else if (k == "color") FieldCodec<ColorRGBA>::Read(p.color, it.value(), c);
        else if (k == "filter") {
            // Files hold the word as a signed integer: −65535 becomes 0xFFFF0001, the default
            // filter.
            int32_t f = 0;
            FieldCodec<int32_t>::Read(f, it.value(), c);
            p.filter = static_cast<uint32_t>(f);
        } else {
            c.FailWith("unknown control point key \"" + k +
                       "\" (name, position, inTangent, outTangent, normal, mass, rotationalMass, thicknessFactor, "
                       "filter, color)");
        }
    }
    // The defaults are positive, so a negative value can only have come from the file, and j is
    // sure to hold the key looked up here.
    if (p.mass < 0.0f) ctx.Child("mass").Fail("a mass of at least 0", j["mass"]);
    if (p.thicknessFactor < 0.0f) ctx.Child("thicknessFactor").Fail("a factor of at least 0", j["thicknessFactor"]);
}
}  // namespace

// Fills a fresh blueprint and moves it into out at the end, so omitted keys get their defaults
// instead of out's former values, and out has to be generated again with FlushEvents().
void FieldCodec<RopeBlueprint>::Read(RopeBlueprint& out, const Json& j, const ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a blueprint {\"resolution\", \"thickness\", \"pooledParticles\", \"path\"}", j);
    RopeBlueprint b;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        ReadContext c = ctx.Child(k);
        if (k == "resolution") {
            FieldCodec<float>::Read(b.resolution, it.value(), c);
            if (b.resolution < 0.0f) c.Fail("a resolution of at least 0", it.value());
        } else if (k == "thickness") {
            FieldCodec<float>::Read(b.thickness, it.value(), c);
            if (b.thickness < 0.0f) c.Fail("a thickness of at least 0", it.value());
        } else if (k == "pooledParticles") {
            FieldCodec<int32_t>::Read(b.pooledParticles, it.value(), c);
            if (b.pooledParticles < 0 || b.pooledParticles > RopeBlueprint::kMaxParticles) {
                c.Fail("0 to " + std::to_string(RopeBlueprint::kMaxParticles) + " pooled particles", it.value());
            }
        } else if (k == "path") {
            if (!it.value().is_array()) c.Fail("a list of control points", it.value());
            for (size_t i = 0; i < it.value().size(); ++i) {
                RopeControlPoint p;
                ReadControlPoint(p, it.value()[i], c.Child(i));
                b.ControlPoints().push_back(std::move(p));
            }
        } else {
            c.FailWith("unknown blueprint key \"" + k + "\" (resolution, thickness, pooledParticles, path)");
        }
    }
    out = std::move(b);
}

// Saves the inputs only. A key added here must be added to the reader too, because that rejects
// keys it doesn't know.
Json FieldCodec<RopeBlueprint>::Write(const RopeBlueprint& b) {
    Json j;
    j["resolution"] = FloatForJson(b.resolution);
    j["thickness"] = FloatForJson(b.thickness);
    j["pooledParticles"] = b.pooledParticles;
    Json path = Json::array();
    for (const RopeControlPoint& p : b.ControlPoints()) {
        Json c;
        c["name"] = p.name;
        c["position"] = FieldCodec<Vec3>::Write(p.position);
        c["inTangent"] = FieldCodec<Vec3>::Write(p.inTangent);
        c["outTangent"] = FieldCodec<Vec3>::Write(p.outTangent);
        c["normal"] = FieldCodec<Vec3>::Write(p.normal);
        c["mass"] = FloatForJson(p.mass);
        c["rotationalMass"] = FloatForJson(p.rotationalMass);
        c["thicknessFactor"] = FloatForJson(p.thicknessFactor);
        c["filter"] = static_cast<int32_t>(p.filter);
        c["color"] = FieldCodec<ColorRGBA>::Write(p.color);
        path.push_back(std::move(c));
    }
    j["path"] = std::move(path);
    return j;
}
