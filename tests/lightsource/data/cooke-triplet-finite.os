[Common]
Name=Cooke triplet, finite object
MonochromeSystem=1
LambdaW=0.5875618
Lambda=0.5875618
Weight=1
Temperature=20; Pressure=760
EnablePipe=0
N1=1
Coord=0
Difrac=1
Discrete=0
ShowRecommendation=1
Nd=64
Unit=0
AlfaM=0,5,10;
Nray=21; DrawAllRays=0
Nsurf=9
TurnSystem=0

ObjectFinite=1
ImageFinite=1

AutoSetPupilParameters=1
Naper=0; Dentr=0

[Surfaces]
{ R=0; Glass=""; Dx=1000; DextY=60; }
{ R=37.4; Glass="1.61272"; Dx=5.9; DextY=29.4; }
{ R=-341.48; Glass=""; Dx=12.93; DextY=29.4; }
{ R=-42.65; Glass="1.64769"; Dx=2.5; DextY=21.6; }
{ R=36.4; Glass=""; Dx=2; DextY=21.6; }
{ R=0; Glass=""; Dx=9.85; DextY=20.6; }
{ R=204.52; Glass="1.61272"; Dx=5.9; DextY=23.2; }
{ R=-37.05; Glass=""; Dx=88.5; DextY=23.2; }
{ R=0; Glass=""; DextY=40; }

[Remark]
The Cooke triplet of data/os with its object 1000 mm in front of the
first lens (object diameter 60) and the image plane near its focus:
R 37.40 / -341.48 / -42.65 / 36.40 / plane stop / 204.52 / -37.05,
thicknesses 5.90, 12.93, 2.50, 2.00, 9.85, 5.90,
glasses as d-line indices 1.61272 (SK4) and 1.64769 (SF2),
semi-diameters 14.7, 14.7, 10.8, 10.8, 10.3, 11.6, 11.6.
Published focal length 101.181 and back focal length 77.405.
The image plane lies at the paraxial focus.
