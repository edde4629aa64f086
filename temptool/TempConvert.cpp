#include "TempConvert.h"

#include "NumberText.h"
#include "TypedText.h"

namespace metrivo {

double ToFahrenheit(double celsius) {
    const long double c = celsius;
    return RoundToDouble(c * 9 / 5 + 32);
}

double ToCelsius(double fahrenheit) {
    const long double f = fahrenheit;
    return RoundToDouble((f - 32) * 5 / 9);
}

std::string ConvertTypedTemperature(std::string_view typed, TempDirection direction) {
    const double value = TypedTextToDouble(typed);
    return GeneralNumberText(direction == TempDirection::CelsiusToFahrenheit ? ToFahrenheit(value)
                                                                             : ToCelsius(value));
}

} // namespace metrivo
