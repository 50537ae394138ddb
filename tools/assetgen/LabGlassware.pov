// Laboratory glassware on a bench, lit by a soft box: a graduated cylinder,
// a beaker with a stirring rod, a conical flask and three test tubes in a
// wooden rack, each holding a coloured liquid. No random numbers, no noise
// patterns: every pixel depends on nothing but this scene.
#version 3.7;

global_settings {
    assumed_gamma 1.0
    max_trace_level 10
    adc_bailout 1/255
}

camera {
    perspective
    location <1.0, 16.0, -62.0>
    look_at <1.2, 8.9, 0.0>
    angle 33.5
    right x * 4 / 3
}

// Soft light from up left in front, a weaker fill from the right, and a rim
// from behind that lights the glass edges.
light_source {
    <-30, 40, -30> color rgb <1.0, 0.98, 0.95> * 1.05
    area_light <12, 0, 0>, <0, 0, 12>, 4, 4
    adaptive 1
    circular orient
    fade_distance 50 fade_power 1
}
light_source {
    <35, 22, -25> color rgb <0.85, 0.9, 1.0> * 0.45
    area_light <10, 0, 0>, <0, 10, 0>, 2, 2
    adaptive 1
    shadowless
}
light_source {
    <10, 25, 40> color rgb 0.5
    shadowless
}

// The soft box and a window, seen only in reflections.
box {
    <-34, 30, -40>, <-14, 44, -20>
    texture { pigment { color rgb 1 } finish { emission 1.6 diffuse 0 } }
    no_shadow no_image
}
box {
    <20, 10, -45>, <32, 30, -44>
    texture { pigment { color rgb <0.9, 0.95, 1.0> } finish { emission 1.0 diffuse 0 } }
    no_shadow no_image
}

// Dark cards beside and behind the bench, out of the picture: the glass
// refracts and reflects them into the dark lines along its edges.
#declare Card = texture { pigment { color rgb 0.08 } finish { ambient 0 diffuse 0.3 } };
box { <-60, 0, 25>, <-34, 40, 26> texture { Card } no_image no_shadow }
box { <36, 0, 25>, <60, 40, 26> texture { Card } no_image no_shadow }
box { <-50, 0, -75>, <50, 30, -74> texture { Card } no_image no_shadow }

// A pale studio sweep: the bench top curving up into the wall.
#declare Sweep = texture {
    pigment {
        gradient y
        color_map {
            [0.0 color rgb <0.86, 0.88, 0.91>]
            [0.3 color rgb <0.76, 0.80, 0.86>]
            [1.0 color rgb <0.46, 0.54, 0.66>]
        }
        scale 45
    }
    finish { diffuse 0.85 ambient 0.06 specular 0.05 roughness 0.1 }
}
// The bench top is glossy: it mirrors the glass faintly.
#declare BenchTop = texture {
    Sweep
    finish { diffuse 0.85 ambient 0.06 specular 0.05 roughness 0.1 reflection { 0.02, 0.12 fresnel on } conserve_energy }
}
union {
    intersection {
        plane { y, 0 inverse }
        plane { z, 20 }
        texture { BenchTop }
    }
    intersection {
        cylinder { <-200, 20, 20>, <200, 20, 20>, 20 inverse }
        plane { y, 20 }
        plane { z, 20 inverse }
    }
    plane { z, 40 inverse }
    texture { Sweep }
    interior { ior 1.5 }
}
#declare Glass = material {
    texture {
        pigment { color rgbf <0.97, 0.99, 1.0, 0.96> }
        finish {
            ambient 0 diffuse 0.02
            specular 0.9 roughness 0.0015
            reflection { 0.03, 0.9 fresnel on }
            conserve_energy
        }
    }
    interior { ior 1.5 fade_distance 6 fade_power 1001 fade_color <0.85, 0.97, 0.95> }
}

#macro Liquid(Colour, Density)
    material {
        texture {
            pigment { color rgbf <1, 1, 1, 1> }
            finish {
                ambient 0 diffuse 0
                specular 0.5 roughness 0.004
                reflection { 0.02, 1.0 fresnel on }
                conserve_energy
            }
        }
        interior { ior 1.34 fade_distance Density fade_power 1001 fade_color Colour }
    }
#end

// A tube of glass from Y0 to Y1: open at the top, flat bottom of the same
// wall thickness.
#macro GlassTube(R, Wall, Y0, Y1)
    difference {
        cylinder { <0, Y0, 0>, <0, Y1, 0>, R }
        cylinder { <0, Y0 + Wall, 0>, <0, Y1 + 1, 0>, R - Wall }
    }
#end

// Graduated cylinder with a hexagon-ish round foot and blue liquid.
#declare Cylinder = union {
    object {
        union {
            GlassTube(1.25, 0.09, 0.8, 19.0)
            torus { 1.2, 0.09 translate y * 19.0 }
            cylinder { <0, 0, 0>, <0, 0.8, 0>, 3.0 }
            // graduation lines
            #for (I, 0, 15)
                box {
                    <-0.55 + (mod(I, 5) = 0 ? 0 : 0.25), 0, -0.02>, <0.55, 0.05, 0.02>
                    translate <0, 2.5 + I * 0.95, -1.26>
                    texture { pigment { color rgb 0.18 } finish { ambient 0.1 diffuse 0.5 } }
                }
            #end
        }
        material { Glass }
    }
    object {
        intersection {
            cylinder { <0, 0.9, 0>, <0, 14.0, 0>, 1.155 }
            sphere { <0, 14.0 + 3.0, 0>, 3.2 inverse }
        }
        Liquid(<0.10, 0.32, 0.95>, 1.2)
    }
}

// Beaker: wide, short, with a rolled rim, orange liquid and a glass rod.
#declare Beaker = union {
    object {
        union {
            GlassTube(3.3, 0.12, 0.0, 8.2)
            torus { 3.25, 0.12 translate y * 8.2 }
            #for (I, 0, 5)
                box {
                    <-0.5 + (mod(I, 2) = 0 ? 0 : 0.25), 0, -0.02>, <0.5, 0.04, 0.02>
                    translate <0, 1.6 + I * 1.05, -3.31>
                    rotate y * -35
                    texture { pigment { color rgb 0.35 } finish { ambient 0.1 diffuse 0.6 } }
                }
            #end
        }
        material { Glass }
    }
    object {
        cylinder { <0, 0.13, 0>, <0, 5.0, 0>, 3.17 }
        Liquid(<1.0, 0.55, 0.08>, 2.6)
    }
    object {
        cylinder { <0, 0, 0>, <0, 11.5, 0>, 0.16 }
        material { Glass }
        rotate z * -22
        translate <-1.6, 0.3, 0.6>
    }
}

// Conical flask from a spline profile: glass shell and green liquid.
#declare FlaskOuter = lathe {
    cubic_spline 9,
    <0.0, 0.0>, <4.6, 0.0>, <4.95, 0.35>, <4.7, 1.5>, <1.55, 10.4>, <1.15, 11.6>, <1.15, 14.2>, <1.32, 14.4>, <1.32, 14.6>
}
#declare FlaskInner = lathe {
    cubic_spline 8,
    <0.0, 0.05>, <4.45, 0.15>, <4.78, 0.45>, <4.55, 1.55>, <1.43, 10.4>, <1.03, 11.6>, <1.03, 15.5>, <1.03, 16.0>
}
#declare Flask = union {
    object {
        difference {
            merge {
                object { FlaskOuter }
                cylinder { <0, 0.01, 0>, <0, 0.4, 0>, 4.75 }
            }
            object { FlaskInner }
            cylinder { <0, 14.45, 0>, <0, 17, 0>, 1.03 }
        }
        material { Glass }
    }
    object {
        intersection {
            object { FlaskInner scale <0.995, 1, 0.995> }
            plane { y, 5.6 }
            plane { y, 0.42 inverse }
        }
        Liquid(<0.12, 0.85, 0.35>, 3.2)
    }
}

// A test tube with a round bottom, its liquid up to Level.
#macro TestTube(Colour, Level, Corked)
    union {
        object {
            difference {
                merge {
                    cylinder { <0, 0.75, 0>, <0, 13, 0>, 0.75 }
                    sphere { <0, 0.75, 0>, 0.75 }
                }
                merge {
                    cylinder { <0, 0.75, 0>, <0, 14, 0>, 0.68 }
                    sphere { <0, 0.75, 0>, 0.68 }
                }
            }
            material { Glass }
        }
        torus { 0.74, 0.05 translate y * 13 material { Glass } }
        object {
            intersection {
                merge {
                    cylinder { <0, 0.75, 0>, <0, 13, 0>, 0.675 }
                    sphere { <0, 0.75, 0>, 0.675 }
                }
                plane { y, Level }
            }
            Liquid(Colour, 0.28)
        }
        #if (Corked)
            cone {
                <0, 12.2, 0>, 0.66, <0, 14.2, 0>, 0.82
                texture {
                    pigment { color rgb <0.72, 0.52, 0.32> }
                    normal { bumps 0.0 }
                    finish { diffuse 0.8 ambient 0.05 specular 0.05 }
                }
            }
        #end
    }
#end

#declare Wood = texture {
    pigment {
        wood
        color_map {
            [0.0 color rgb <0.62, 0.40, 0.22>]
            [0.4 color rgb <0.70, 0.47, 0.27>]
            [0.8 color rgb <0.58, 0.36, 0.19>]
            [1.0 color rgb <0.62, 0.40, 0.22>]
        }
        scale 0.35
        rotate y * 90
        rotate x * 3
    }
    finish { diffuse 0.8 ambient 0.06 specular 0.25 roughness 0.03 }
}

// The rack: two posts, a base and a top board with holes for the tubes.
#declare RackWidth = 9.0;
#declare Rack = union {
    box { <-RackWidth / 2, 0, -1.6>, <RackWidth / 2, 0.8, 1.6> }
    box { <-RackWidth / 2, 0, -0.5>, <-RackWidth / 2 + 0.8, 7.6, 0.5> }
    box { <RackWidth / 2 - 0.8, 0, -0.5>, <RackWidth / 2, 7.6, 0.5> }
    difference {
        box { <-RackWidth / 2, 6.8, -1.3>, <RackWidth / 2, 7.6, 1.3> }
        #for (I, -1, 1)
            cylinder { <I * 2.6, 6, 0>, <I * 2.6, 8, 0>, 0.8 }
        #end
    }
    texture { Wood }
}

// On the bench: back row first.
object { Cylinder translate <-6.2, 0.01, 4.5> }
object { Beaker rotate y * 20 translate <-7.4, 0.01, -2.0> }
object { Flask rotate y * 10 translate <0.6, 0, 0.5> }
union {
    object { Rack }
    object { TestTube(<0.92, 0.08, 0.12>, 8.2, false) translate <-2.6, 0.8, 0> }
    object { TestTube(<0.45, 0.10, 0.80>, 10.0, true) translate <0, 0.8, 0> }
    object { TestTube(<1.0, 0.78, 0.05>, 7.0, false) translate <2.6, 0.8, 0> }
    rotate y * -14
    translate <9.4, 0.01, 1.0>
}
