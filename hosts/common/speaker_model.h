// What the speaker's wave sounds through: the small cone speaker of a PC of the time
// (a high-pass near 120 Hz and a low-pass near 4.5 kHz, both gentle), the wave as it
// is, or the thin piezo buzzer of later machines.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace speaker_model {

enum class Model { Cone, Raw, Piezo };

// "cone", "raw", "piezo": the setting's names.
std::string Name(Model model);
std::optional<Model> FromName(const std::string& name);

// The model's filters at a sample rate, over one wave.
class Filter {
public:
    void Set(Model model, int samplesPerSecond);
    Model Current() const { return model_; }
    float Process(double x)
    {
        for (int i = 0; i < used_; ++i) x = sections_[std::size_t(i)].Process(x);
        return float(x);
    }
    // True when what the filters still hold is below hearing.
    bool Quiet() const;
    void Clear();

private:
    // A second-order section, transposed direct form II.
    struct Section {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double s1 = 0, s2 = 0;
        double Process(double x)
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };
    Model model_ = Model::Cone;
    std::array<Section, 3> sections_{};
    int used_ = 0;
};

}  // namespace speaker_model
